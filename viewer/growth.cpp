#include "viewer/viewer.h"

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

// Watches a growth for a generation that may repeat one of the last few.
// Sizes come first and a hash only where a size repeats, so text that keeps
// growing costs nothing. A matching hash is only a guess.
class repeatWatch {
  public:
    static constexpr unsigned long longestPeriod = 4;

    // The smallest period with which the text after generation `done` seems
    // to repeat an earlier one, or 0.
    unsigned long note(const std::string& line, unsigned long done) {
        mark& now = marks[done % slots];
        now = {line.size(), false, 0};
        unsigned long found = 0;
        for (unsigned long period = 1; period <= longestPeriod && period <= done; ++period) {
            const mark& earlier = marks[(done - period) % slots];
            if (earlier.size != now.size) {
                continue;
            }
            if (!now.hashed) {
                now.hash = std::hash<std::string_view>{}(line);
                now.hashed = true;
            }
            if (found == 0 && earlier.hashed && earlier.hash == now.hash) {
                found = period;
            }
        }
        return found;
    }

  private:
    static constexpr unsigned long slots = longestPeriod + 1;
    struct mark {
        std::size_t size = 0;
        bool hashed = false;
        std::size_t hash = 0;
    };
    mark marks[slots];
};

} // namespace

void growWholeString(std::string& line, unsigned long generations, std::string_view program,
                     std::ostream& complaints,
                     const std::function<void(const std::string&)>& afterEach) {
    repeatWatch watch;
    watch.note(line, 0);
    // A suspected cycle is proved by holding one copy of the text and seeing
    // it come back after `period` more generations.
    std::string proof;
    unsigned long period = 0;
    unsigned long proofAt = 0;
    for (unsigned long done = 0; done < generations;) {
        // A rewrite depends on the text alone: one that changes nothing, or
        // is refused, would do the same in every later generation.
        if (rewriteAt(line, 0, program, complaints) != rewriteOutcome::changed) {
            return;
        }
        ++done;
        if (afterEach) {
            afterEach(line);
        }
        if (period != 0 && done == proofAt + period) {
            if (line == proof) {
                // Every later generation repeats one of the last `period`.
                generations = done + (generations - done) % period;
            }
            std::string().swap(proof);
            period = 0;
        }
        const unsigned long guess = watch.note(line, done);
        if (period == 0 && guess != 0 && generations - done > guess) {
            try {
                proof = line;
                period = guess;
                proofAt = done;
            } catch (const std::bad_alloc&) {
                // Without room for the copy the growth goes on the long way.
            }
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
