// The findings of a check, kept within a bound: the first hundred of each
// kind a rule may give (a file can hold millions of any of them), and for
// each kind with more, one line that says how many.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// In the order that findings at one position are told. `beforeRules` and
// `afterRules` come at most once each from the whole file.
enum class kind { beforeRules, emptyKey, shadowed, unused, drawsNothing, unbounded, afterRules };

inline std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

struct finding {
    std::size_t index; // in the program text
    std::string message;
};

class findings {
  public:
    static constexpr std::size_t keptOfAKind = 100;

    // In any order: what is kept is the first by position. `message()` is
    // only asked for when the finding is among the first so far.
    template <typename words> void add(kind of, std::size_t index, const words& message) {
        if (of == kind::beforeRules || of == kind::afterRules) {
            once.push_back({index, rankOf(of), message()});
        } else {
            tallies[rankOf(of)].add(index, rankOf(of), message);
        }
    }

    // For the findings whose words are cheap to make.
    void tell(kind of, std::size_t index, std::string message) {
        add(of, index, [&] { return std::move(message); });
    }

    // Every finding kept, and for each kind with more, one line at the first
    // of those that says how many; in the order of their positions.
    std::vector<finding> inOrder() &&;

  private:
    static constexpr std::size_t kinds = static_cast<std::size_t>(kind::afterRules) + 1;
    static constexpr std::size_t rankOf(kind of) { return static_cast<std::size_t>(of); }

    struct ranked {
        std::size_t index;
        std::size_t rank;
        std::string message;
    };
    static bool earlier(const ranked& a, const ranked& b) { return a.index < b.index; }

    // The first by position in a heap with the last of them on top.
    struct tally {
        std::vector<ranked> first;
        std::size_t dropped = 0;
        std::size_t firstDropped = 0;

        template <typename words>
        void add(std::size_t index, std::size_t rank, const words& message) {
            if (first.size() == keptOfAKind && !(index < first.front().index)) {
                drop(index);
                return;
            }
            if (first.size() == keptOfAKind) {
                std::pop_heap(first.begin(), first.end(), earlier);
                drop(first.back().index);
                first.pop_back();
            }
            first.push_back({index, rank, message()});
            std::push_heap(first.begin(), first.end(), earlier);
        }
        void drop(std::size_t index) {
            firstDropped = dropped++ == 0 ? index : std::min(firstDropped, index);
        }
    };

    std::vector<ranked> once;
    tally tallies[kinds];
};
