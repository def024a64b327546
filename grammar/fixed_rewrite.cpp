#include "grammar/fixed_rewrite.h"
#include "grammar/output_buffer.h"
#include "grammar/rule_dispatch.h"

#include <cstring>

namespace {

struct measuredRun {
    std::size_t stop;   // the closing "]" of the branch, or the end of the text
    std::size_t length; // of what the characters before it become
};

constexpr std::uint8_t stopsMeasuring =
    ruleDispatch::opensBranch | ruleDispatch::closesBranch | ruleDispatch::searched;
constexpr std::uint8_t stopsWriting = ruleDispatch::searched | ruleDispatch::longPiece;

measuredRun measureRun(std::string_view text, std::size_t position, const ruleDispatch& rules) {
    const char* chars = text.data();
    const std::size_t end = text.size();
    long depth = 0;
    std::size_t length = 0;
    while (position < end) {
        auto c = static_cast<unsigned char>(chars[position]);
        std::uint8_t kind = rules.kind(c);
        if ((kind & stopsMeasuring) != 0) {
            depth +=
                (kind & ruleDispatch::opensBranch) - ((kind & ruleDispatch::closesBranch) >> 1);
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
    return {position, length};
}

// Copies a piece; `at` has at least `ruleDispatch::padding` bytes of room
// beyond the piece.
char* put(char* at, const replacement& piece) {
    if (piece.length <= ruleDispatch::padding) {
        std::memcpy(at, piece.from, ruleDispatch::padding);
    } else {
        std::memcpy(at, piece.from, piece.length);
    }
    return at + piece.length;
}

// Writes what the characters from `position` to `stop` become. The branch
// closes at `stop` at the earliest, so no depth is needed.
char* writeRun(std::string_view text, std::size_t position, std::size_t stop,
               const ruleDispatch& rules, char* at) {
    const char* chars = text.data();
    while (position < stop) {
        auto c = static_cast<unsigned char>(chars[position]);
        std::uint8_t kind = rules.kind(c);
        if ((kind & stopsWriting) == 0) {
            std::memcpy(at, rules.shortPiece(c), ruleDispatch::padding);
            at += rules.directLength(c);
            ++position;
            continue;
        }
        replacement piece = (kind & ruleDispatch::searched) != 0
                                ? rules.search(chars + position, text.size() - position)
                                : rules.direct(c);
        at = put(at, piece);
        position += piece.keyLength;
    }
    return at;
}

} // namespace

std::string rewriteWithFixedRules(std::string_view text, std::size_t start,
                                  const std::vector<fixedRule>& rules) {
    ruleDispatch dispatch(rules);
    measuredRun run = measureRun(text, start, dispatch);
    const std::size_t length = start + run.length + (text.size() - run.stop);

    // The padding lets every short piece be moved whole; it is cut off again
    // at the end, which keeps the allocation.
    std::string result = outputOfLength(length + ruleDispatch::padding);
    char* at = result.data();
    std::memcpy(at, text.data(), start);
    at = writeRun(text, start, run.stop, dispatch, at + start);
    std::memcpy(at, text.data() + run.stop, text.size() - run.stop);
    result.resize(length);
    return result;
}
