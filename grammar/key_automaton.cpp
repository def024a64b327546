#include "grammar/key_automaton.h"

#include <algorithm>
#include <numeric>

namespace {

bool reversedBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(
        a.rbegin(), a.rend(), b.rbegin(), b.rend(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
}

// The keys a state stands for: those in order[from, to), which share their
// last `depth` characters.
struct stateKeys {
    std::uint32_t from;
    std::uint32_t to;
    std::uint32_t depth;
};

} // namespace

// The trie over the reversed keys is built a depth at a time from the keys
// in sorted order, so that states come numbered breadth-first, each state's
// edges in the order of their characters, and each depth reads one
// character of every key that reaches it.
keyAutomaton::keyAutomaton(const std::vector<std::string_view>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: of equal keys the first in their order comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return reversedBefore(keys[a], keys[b]);
    });
    // At most one state for each character of the keys, and the root.
    std::size_t most = 1;
    for (std::string_view key : keys) {
        most += key.size();
    }
    std::vector<stateKeys> states;
    states.reserve(most);
    firstEdge_.reserve(most + 1);
    edges_.reserve(most);
    firstKey_.reserve(most);
    states.push_back({0, static_cast<std::uint32_t>(keys.size()), 0});
    for (std::size_t s = 0; s < states.size(); ++s) {
        const stateKeys here = states[s];
        firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));
        // Keys that end here sort before those that go on.
        std::uint32_t at = here.from;
        firstKey_.push_back(at < here.to && keys[order[at]].size() == here.depth
                                ? static_cast<std::int32_t>(order[at])
                                : -1);
        while (at < here.to && keys[order[at]].size() == here.depth) {
            ++at;
        }
        while (at < here.to) {
            auto charOf = [&](std::uint32_t i) {
                std::string_view key = keys[order[i]];
                return static_cast<unsigned char>(key[key.size() - 1 - here.depth]);
            };
            const unsigned char c = charOf(at);
            std::uint32_t last = at + 1;
            while (last < here.to && charOf(last) == c) {
                ++last;
            }
            edges_.push_back(c);
            states.push_back({at, last, here.depth + 1});
            at = last;
        }
        longestKey_ = std::max<std::size_t>(longestKey_, here.depth);
    }
    firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));
    const std::size_t count = states.size();

    std::fill(std::begin(fromRoot_), std::end(fromRoot_), root);
    for (std::uint32_t e = firstEdge_[root]; e < firstEdge_[root + 1]; ++e) {
        fromRoot_[edges_[e]] = e + 1;
    }
    // A state's fallback is the longest proper suffix of what it has read
    // that is a state too; parents come before children.
    fallback_.assign(count, root);
    for (state s = 0; s < count; ++s) {
        for (std::uint32_t e = firstEdge_[s]; e < firstEdge_[s + 1]; ++e) {
            const state child = e + 1;
            fallback_[child] = s == root ? root : step(fallback_[s], edges_[e]);
            const std::int32_t inherited = firstKey_[fallback_[child]];
            std::int32_t& own = firstKey_[child];
            if (inherited >= 0 && (own < 0 || inherited < own)) {
                own = inherited;
            }
        }
    }
}

keyAutomaton::state keyAutomaton::step(state from, unsigned char c) const {
    // Each fallback reads one character less: the steps back are paid for
    // by the steps forward.
    while (from != root) {
        const unsigned char* first = edges_.data() + firstEdge_[from];
        const unsigned char* last = edges_.data() + firstEdge_[from + 1];
        const unsigned char* found = std::lower_bound(first, last, c);
        if (found != last && *found == c) {
            return static_cast<state>(found - edges_.data()) + 1;
        }
        from = fallback_[from];
    }
    return fromRoot_[c];
}

keyWindow::keyWindow(const keyAutomaton& keys, std::string_view text)
    : keys_(keys), text_(text), width_(std::max<std::size_t>(16384, 4 * keys.longestKey())) {}

// guarded by bench/grammar_families_bench.cpp: BM_manyLongKeysOfItsCharacters
void keyWindow::fill(std::size_t position) {
    from_ = position;
    const std::size_t to = position + std::min(width_, text_.size() - position);
    const std::size_t readFrom = to + std::min(keys_.longestKey(), text_.size() - to);
    found_.resize(to - position);
    keyAutomaton::state at = keyAutomaton::root;
    for (std::size_t q = readFrom; q > to; --q) {
        at = keys_.next(at, static_cast<unsigned char>(text_[q - 1]));
    }
    for (std::size_t q = to; q > position; --q) {
        at = keys_.next(at, static_cast<unsigned char>(text_[q - 1]));
        found_[q - 1 - position] = keys_.firstKey_[at];
    }
}
