#include "turtle/turtle.h"

#include "turtle/turtle_arithmetic.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

std::uint32_t saturated(std::uint64_t count) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// One level of the text: the root, or a branch still open while the text is
// read. What its own symbols have done so far, and the farthest that a branch
// closed inside it has reached.
struct openLevel {
    std::size_t open = 0;
    // The long branches that had closed when this one opened.
    std::size_t closedBefore = 0;
    std::uint64_t moves = 0;
    std::uint64_t lengthChanges = 0;
    std::uint64_t deepestMoves = 0;
    std::uint64_t deepestLengthChanges = 0;
};

// Reads the text as the pass does: braces skipped to their first "}", a "]"
// with nothing open ignored. The level being read is kept apart from those
// beneath it, so that the commonest symbols touch nothing but it. Long
// branches are noted as they close, inner ones first.
class branchScan {
  public:
    branchScan(std::string_view text, std::vector<branchFacts::branch>& facts)
        : text(text), facts(facts) {}

    // guarded by bench/turtle_bench.cpp: facts/fractal-plant_grown_9 and
    // facts/shrinking-tree_grown_20
    void run() {
        const char* const bytes = text.data();
        const std::size_t size = text.size();
        for (std::size_t index = 0; index < size; ++index) {
            switch (kindOf(bytes[index])) {
            case symbolKind::segment:
                level.moves += 1;
                break;
            case symbolKind::circle:
                level.moves += 3;
                break;
            case symbolKind::shorten:
            case symbolKind::lengthen:
                ++level.lengthChanges;
                break;
            case symbolKind::push:
                beneath.push_back(level);
                level = openLevel{index, facts.size()};
                break;
            case symbolKind::pop:
                if (!beneath.empty()) {
                    close(index);
                }
                break;
            case symbolKind::skip:
                index = closingBrace(text, index);
                break;
            default:
                break;
            }
        }
        while (!beneath.empty()) {
            close(size);
        }
    }

  private:
    // Closes the branch being read at `at`; the path into it from the level
    // beneath runs through that level's own moves so far.
    void close(std::size_t at) {
        const std::uint64_t moves = std::max(level.moves, level.deepestMoves);
        const std::uint64_t lengthChanges =
            std::max(level.lengthChanges, level.deepestLengthChanges);
        if (at - level.open >= branchFacts::shortBranch) {
            facts.push_back({static_cast<std::uint32_t>(level.open), static_cast<std::uint32_t>(at),
                             static_cast<std::uint32_t>(facts.size() - level.closedBefore),
                             saturated(moves), saturated(lengthChanges)});
        }
        level = beneath.back();
        beneath.pop_back();
        level.deepestMoves = std::max(level.deepestMoves, level.moves + moves);
        level.deepestLengthChanges =
            std::max(level.deepestLengthChanges, level.lengthChanges + lengthChanges);
    }

    std::string_view text;
    std::vector<branchFacts::branch>& facts;
    openLevel level;
    std::vector<openLevel> beneath;
};

} // namespace

branchFacts::branchFacts(std::string_view text) : textSize(text.size()) {
    // Every index and count then fits 32 bits.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        made = false;
        return;
    }
    branchScan(text, all).run();
    // In the order in which a pass meets them.
    std::sort(all.begin(), all.end(),
              [](const branch& a, const branch& b) { return a.open < b.open; });
}

const branchFacts* branchFactsCache::of(std::string_view text) noexcept {
    if (held && seen.size() == text.size() &&
        (text.empty() || std::memcmp(seen.data(), text.data(), text.size()) == 0)) {
        return &facts;
    }
    held = false;
    try {
        // The old facts go first, so that both never need room at once.
        facts = branchFacts();
        seen.assign(text);
        facts = branchFacts(text);
    } catch (const std::bad_alloc&) {
        facts = branchFacts();
        std::string().swap(seen);
        return nullptr;
    }
    held = true;
    return &facts;
}
