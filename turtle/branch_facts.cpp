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

// One branch still open while the text is read: what its own level has done
// so far, and the farthest that a branch closed inside it has reached.
struct openBranch {
    std::size_t fact;
    std::uint64_t moves = 0;
    std::uint64_t lengthChanges = 0;
    std::uint64_t deepestMoves = 0;
    std::uint64_t deepestLengthChanges = 0;
};

// Reads the text as the pass does: braces skipped to their first "}", a "]"
// with nothing open ignored.
class branchScan {
  public:
    branchScan(std::string_view text, std::vector<branchFacts::branch>& facts)
        : text(text), facts(facts) {}

    void run() {
        for (std::size_t index = 0; index < text.size(); ++index) {
            index = read(index);
        }
        while (!open.empty()) {
            close(text.size());
        }
    }

  private:
    // Returns the index of the last byte used.
    std::size_t read(std::size_t index) {
        switch (kindOf(text[index])) {
        case symbolKind::push:
            open.push_back(openBranch{facts.size()});
            facts.push_back({});
            break;
        case symbolKind::pop:
            if (!open.empty()) {
                close(index);
            }
            break;
        case symbolKind::segment:
            moveBy(1);
            break;
        case symbolKind::circle:
            moveBy(3);
            break;
        case symbolKind::shorten:
        case symbolKind::lengthen:
            if (!open.empty()) {
                ++open.back().lengthChanges;
            }
            break;
        case symbolKind::skip: {
            const void* found = index + 1 < text.size() ? std::memchr(text.data() + index + 1, '}',
                                                                      text.size() - index - 1)
                                                        : nullptr;
            return found == nullptr
                       ? text.size()
                       : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        }
        default:
            break;
        }
        return index;
    }

    void moveBy(std::uint64_t steps) {
        if (!open.empty()) {
            open.back().moves += steps;
        }
    }

    // Closes the innermost open branch at `at`; its parent's path into it
    // runs through the parent's own moves so far.
    void close(std::size_t at) {
        const openBranch done = open.back();
        open.pop_back();
        const std::uint64_t moves = std::max(done.moves, done.deepestMoves);
        const std::uint64_t lengthChanges = std::max(done.lengthChanges, done.deepestLengthChanges);
        branchFacts::branch& fact = facts[done.fact];
        fact.close = static_cast<std::uint32_t>(at);
        fact.inner = static_cast<std::uint32_t>(facts.size() - 1 - done.fact);
        fact.pathMoves = saturated(moves);
        fact.pathLengthChanges = saturated(lengthChanges);
        if (!open.empty()) {
            openBranch& parent = open.back();
            parent.deepestMoves = std::max(parent.deepestMoves, parent.moves + moves);
            parent.deepestLengthChanges =
                std::max(parent.deepestLengthChanges, parent.lengthChanges + lengthChanges);
        }
    }

    std::string_view text;
    std::vector<branchFacts::branch>& facts;
    std::vector<openBranch> open;
};

} // namespace

branchFacts::branchFacts(std::string_view text) : textSize(text.size()) {
    // Every index and count then fits 32 bits.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        made = false;
        return;
    }
    branchScan(text, all).run();
    all.shrink_to_fit();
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
