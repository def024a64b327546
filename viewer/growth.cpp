#include "viewer/viewer.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

rewriteOutcome rewriteAt(std::string& line, std::size_t start, std::string_view program,
                         std::ostream& complaints) {
    try {
        std::string rewritten = rewriteBranch(line, start);
        const bool same = rewritten == line;
        line = std::move(rewritten);
        return same ? rewriteOutcome::unchanged : rewriteOutcome::changed;
    } catch (const rewriteTooLong& refusal) {
        complaints << refusalMessage(program, refusal);
        return rewriteOutcome::outOfMemory;
    } catch (const std::bad_alloc&) {
        complaints << program << ": out of memory: the text stays as it was\n";
        return rewriteOutcome::outOfMemory;
    }
}

namespace {

constexpr std::uint64_t longestPeriod = 4;

// Watches a growth for a generation that may repeat one of the last few.
// Sizes come first and a hash only where a size repeats, so text that keeps
// growing costs nothing. The hash takes the two ends of a long text only: a
// matching one is just a guess either way, and a whole pass per generation
// would cost a quarter of the rewrite.
class repeatWatch {
  public:
    static constexpr std::size_t hashedEnd = std::size_t{16} << 10;

    // Whether the text after generation `done` may repeat one of the last
    // `longestPeriod`.
    bool mayRepeat(const std::string& line, std::uint64_t done) {
        mark& now = marks[done % slots];
        now = {line.size(), false, 0};
        bool found = false;
        for (std::uint64_t period = 1; period <= longestPeriod && period <= done; ++period) {
            const mark& earlier = marks[(done - period) % slots];
            if (earlier.size != now.size) {
                continue;
            }
            if (!now.hashed) {
                now.hash = hashOfEnds(line);
                now.hashed = true;
            }
            found = found || (earlier.hashed && earlier.hash == now.hash);
        }
        return found;
    }

  private:
    static std::size_t hashOfEnds(std::string_view line) {
        const std::hash<std::string_view> hash;
        if (line.size() <= 2 * hashedEnd) {
            return hash(line);
        }
        return hash(line.substr(0, hashedEnd)) * 31 + hash(line.substr(line.size() - hashedEnd));
    }

    static constexpr std::uint64_t slots = longestPeriod + 1;
    struct mark {
        std::size_t size = 0;
        bool hashed = false;
        std::size_t hash = 0;
    };
    mark marks[slots];
};

// A guess proved or dropped: one copy of the text, compared whole with each
// of the next `longestPeriod` generations. The first that equals it gives
// the period from there on.
class repeatProof {
  public:
    bool holding() const { return held; }

    void hold(const std::string& line, std::uint64_t done) {
        try {
            copy = line;
            held = true;
            from = done;
        } catch (const std::bad_alloc&) {
            // Without room for the copy the growth goes on the long way.
        }
    }

    // The period, once the text after generation `done` is the one held.
    std::uint64_t period(const std::string& line, std::uint64_t done) {
        assert(held && done > from);
        const std::uint64_t found = line == copy ? done - from : 0;
        if (found != 0 || done - from == longestPeriod) {
            std::string().swap(copy);
            held = false;
        }
        return found;
    }

  private:
    std::string copy;
    bool held = false;
    std::uint64_t from = 0;
};

} // namespace

void growWholeString(std::string& line, std::uint64_t generations, std::string_view program,
                     std::ostream& complaints,
                     const std::function<void(const std::string&)>& afterEach) {
    repeatWatch watch;
    watch.mayRepeat(line, 0);
    repeatProof proof;
    for (std::uint64_t done = 0; done < generations;) {
        // A rewrite depends on the text alone: one that changes nothing, or
        // is refused, would do the same in every later generation.
        if (rewriteAt(line, 0, program, complaints) != rewriteOutcome::changed) {
            return;
        }
        ++done;
        if (afterEach) {
            afterEach(line);
        }
        if (proof.holding()) {
            if (const std::uint64_t period = proof.period(line, done)) {
                // Every later generation repeats one of the last `period`.
                generations = done + (generations - done) % period;
            }
        }
        const bool mayRepeat = watch.mayRepeat(line, done);
        if (mayRepeat && !proof.holding() && generations - done > longestPeriod) {
            proof.hold(line, done);
        }
    }
}

void clickAt(std::string& line, int x, int y, offscreenFrame& frame, std::string_view program,
             std::ostream& complaints) {
    const std::size_t selection = frame.drawWithPointer(line, x, y);
    if (selection != 0) {
        rewriteAt(line, selection, program, complaints);
    }
}

std::string refusalMessage(std::string_view program, const rewriteTooLong& refusal) {
    const bool fits = refusal.needed() != std::numeric_limits<std::size_t>::max();
    std::string line(program);
    line += ": the rewrite would need ";
    line += fits ? "" : "more than ";
    line += std::to_string(refusal.needed());
    line += " characters, more than the limit of ";
    line += std::to_string(refusal.limit());
    line += ": the text stays as it was\n";
    return line;
}
