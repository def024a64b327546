#include "grammar/fixed_rewrite.h"
#include "grammar/output_buffer.h"
#include "grammar/parallel_parts.h"
#include "grammar/rule_dispatch.h"
#include "grammar/text_limit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

struct measuredRun {
    std::size_t stop;   // the closing "]" of the branch, or the first position at the limit
    std::size_t length; // of what the characters before it become
    long depth;         // after them
    long lowest;        // the lowest depth met on the way
};

constexpr std::uint8_t stopsMeasuring =
    ruleDispatch::opensBranch | ruleDispatch::closesBranch | ruleDispatch::searched;
constexpr std::uint8_t stopsWriting = ruleDispatch::searched | ruleDispatch::longPiece;

// Examines the positions from `position` while they lie before `limit`,
// starting at `depth`, and stops at a "]" that takes the depth below 0.
measuredRun measureRun(std::string_view text, std::size_t position, std::size_t limit, long depth,
                       const ruleDispatch& rules) {
    const char* chars = text.data();
    const std::size_t end = text.size();
    std::size_t length = 0;
    long lowest = depth;
    while (position < limit) {
        auto c = static_cast<unsigned char>(chars[position]);
        std::uint8_t kind = rules.kind(c);
        if ((kind & stopsMeasuring) != 0) {
            depth +=
                (kind & ruleDispatch::opensBranch) - ((kind & ruleDispatch::closesBranch) >> 1);
            lowest = std::min(lowest, depth);
            if (depth < 0) {
                break;
            }
            if ((kind & ruleDispatch::searched) != 0) {
                replacement found = rules.search(chars + position, end - position);
                length += found.length;
                position += found.keyLength;
                continue;
            }
        }
        // Most characters take exactly one position; keeping their step free
        // of the tables lets the loads for the next characters start early.
        length += rules.directLength(c);
        ++position;
    }
    return {position, length, depth, lowest};
}

// Copies a piece; nothing is written at or after `room`.
char* put(char* at, const replacement& piece, const char* room) {
    if (piece.length <= ruleDispatch::padding &&
        ruleDispatch::padding <= static_cast<std::size_t>(room - at)) {
        std::memcpy(at, piece.from, ruleDispatch::padding);
    } else {
        std::memcpy(at, piece.from, piece.length);
    }
    return at + piece.length;
}

// Writes what the characters from `position` to `stop` become, writing
// nothing at or after `room`. The branch closes at `stop` at the earliest,
// so no depth is needed.
char* writeRun(std::string_view text, std::size_t position, std::size_t stop,
               const ruleDispatch& rules, char* at, const char* room) {
    const char* chars = text.data();
    while (position < stop) {
        auto c = static_cast<unsigned char>(chars[position]);
        std::uint8_t kind = rules.kind(c);
        if ((kind & stopsWriting) == 0 &&
            static_cast<std::size_t>(room - at) >= ruleDispatch::padding) {
            std::memcpy(at, rules.shortPiece(c), ruleDispatch::padding);
            at += rules.directLength(c);
            ++position;
            continue;
        }
        replacement piece = (kind & ruleDispatch::searched) != 0
                                ? rules.search(chars + position, text.size() - position)
                                : rules.direct(c);
        at = put(at, piece, room);
        position += piece.keyLength;
    }
    return at;
}

// A piece of the branch that one thread measures and then writes.
struct part {
    std::size_t from;
    std::size_t limit;
    measuredRun run;
    std::size_t offset = 0; // of its new text in the result
};

// A part starts on a character that no key holds after its first one: no
// match can run across it, so the examination is bound to stop there.
std::vector<part> splitBranch(std::string_view text, std::size_t start,
                              const std::vector<fixedRule>& rules, std::size_t parts) {
    std::array<bool, 256> inKeys{};
    for (const fixedRule& rule : rules) {
        for (char c : rule.key.substr(1)) {
            inKeys[static_cast<unsigned char>(c)] = true;
        }
    }
    std::vector<part> split;
    const std::size_t size = (text.size() - start) / parts;
    std::size_t from = start;
    for (std::size_t i = 1; i < parts; ++i) {
        std::size_t limit = std::max(from + 1, start + i * size);
        while (limit < text.size() && inKeys[static_cast<unsigned char>(text[limit])]) {
            ++limit;
        }
        if (limit >= text.size()) {
            break;
        }
        split.push_back({from, limit, {}});
        from = limit;
    }
    split.push_back({from, text.size(), {}});
    return split;
}

// A depth that no branch in a part can close: each part is measured on its
// own, and whether the branch closes in it is settled afterwards.
constexpr long openDepth = std::numeric_limits<long>::max() / 2;

// Joins the parts in order: their lengths become offsets, and the part in
// which the branch closes is measured again from its real depth and ends
// the list. Gives the length of the new text of the whole branch.
std::size_t joinParts(std::string_view text, std::vector<part>& parts, const ruleDispatch& rules) {
    std::size_t length = 0;
    long depth = 0;
    std::size_t position = parts.front().from;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        part& piece = parts[i];
        piece.offset = length;
        measuredRun& run = piece.run;
        if (piece.from != position) {
            // Cannot happen with the split above; measured here all the same.
            piece.from = position;
            run = measureRun(text, position, piece.limit, openDepth, rules);
        }
        if (depth + (run.lowest - openDepth) < 0) {
            run = measureRun(text, piece.from, piece.limit, depth, rules);
            parts.resize(i + 1);
            return length + run.length;
        }
        depth += run.depth - openDepth;
        length += run.length;
        position = run.stop;
    }
    return length;
}

std::string rewriteInParts(std::string_view text, std::size_t start, const ruleDispatch& rules,
                           std::vector<part> parts, std::size_t limit) {
    runParts(parts.size(), [&](std::size_t i) {
        parts[i].run = measureRun(text, parts[i].from, parts[i].limit, openDepth, rules);
    });
    const std::size_t branch = joinParts(text, parts, rules);
    const std::size_t stop = parts.back().run.stop;
    const std::size_t length = start + branch + (text.size() - stop);
    refuseLongerThan(limit, length);
    std::string result = outputOfLength(length);
    char* at = result.data() + start;
    std::memcpy(result.data(), text.data(), start);
    runParts(parts.size(), [&](std::size_t i) {
        const part& piece = parts[i];
        const std::size_t end = i + 1 < parts.size() ? parts[i + 1].offset : branch;
        writeRun(text, piece.from, piece.run.stop, rules, at + piece.offset, at + end);
    });
    std::memcpy(at + branch, text.data() + stop, text.size() - stop);
    return result;
}

} // namespace

std::string rewriteWithFixedRules(std::string_view text, std::size_t start,
                                  const std::vector<fixedRule>& rules, std::size_t limit) {
    ruleDispatch dispatch(rules);
    if (std::size_t parts = partsFor(text.size() - start); parts > 1) {
        return rewriteInParts(text, start, dispatch, splitBranch(text, start, rules, parts), limit);
    }
    measuredRun run = measureRun(text, start, text.size(), 0, dispatch);
    const std::size_t length = start + run.length + (text.size() - run.stop);

    refuseLongerThan(limit, length);
    // The padding lets every short piece be moved whole; it is cut off again
    // at the end, which keeps the allocation.
    std::string result = outputOfLength(length + ruleDispatch::padding);
    char* at = result.data();
    std::memcpy(at, text.data(), start);
    at = writeRun(text, start, run.stop, dispatch, at + start, at + length + ruleDispatch::padding);
    std::memcpy(at, text.data() + run.stop, text.size() - run.stop);
    result.resize(length);
    return result;
}
