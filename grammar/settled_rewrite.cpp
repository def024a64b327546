#include "grammar/settled_rewrite.h"
#include "grammar/parallel_rewrite.h"
#include "grammar/text_limit.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

class lengthCount {
  public:
    void put(const piece& found) {
        length_ = checkedSum(length_, found.length);
        needsLookUp_ = needsLookUp_ || !found.settled;
    }
    std::size_t length() const { return length_; }
    bool needsLookUp() const { return needsLookUp_; }

  private:
    std::size_t length_ = 0;
    bool needsLookUp_ = false;
};

class pieceWriter {
  public:
    pieceWriter(char* at, const char* room) : at_(at), room_(room) {}

    void put(const piece& found) {
        if (found.length <= rulePieces::padding &&
            rulePieces::padding <= static_cast<std::size_t>(room_ - at_)) {
            std::memcpy(at_, found.from, rulePieces::padding);
        } else {
            std::memcpy(at_, found.from, found.length);
        }
        at_ += found.length;
    }
    char* at() const { return at_; }

  private:
    char* at_;
    const char* room_;
};

constexpr std::size_t hugePage = std::size_t{2} << 20;

// A string of `length` characters whose contents are about to be written.
// Large ones are backed by huge pages where the system offers them: a new
// text of hundreds of megabytes otherwise spends most of its time in page
// faults.
std::string outputOfLength(std::size_t length) {
    std::string buffer;
    buffer.reserve(length);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    std::uintptr_t last = (begin + buffer.capacity()) & ~(hugePage - 1);
    if (buffer.capacity() >= 4 * hugePage && first < last) {
        // Only a hint: without it the pages are simply small.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    buffer.resize(length);
    return buffer;
}

// The first stretch of a branch is measured on the calling thread: a short
// branch closes in it, and then costs no more than itself.
constexpr std::size_t firstStretch = std::size_t{1} << 18;

measuredBranch measureBranch(const rulePieces& pieces, const settledRules& rules,
                             std::string_view text, std::size_t start) {
    const std::size_t firstLimit = start + std::min(firstStretch, text.size() - start);
    const measuredRun first = measureRun(pieces, text, start, firstLimit, 0);
    measuredBranch branch{{{start, first.end.stop, 0}}, first.length, first.needsLookUp};
    const std::size_t stop = first.end.stop;
    if (first.end.depth < 0 || stop >= text.size()) {
        return branch;
    }
    measuredBranch rest;
    if (const std::size_t count = partsFor(text.size() - stop); count > 1) {
        rest = measureInParts(pieces, rules.rules, text, stop, first.end.depth, count);
    } else {
        const measuredRun run = measureRun(pieces, text, stop, text.size(), first.end.depth);
        rest = {{{stop, run.end.stop, 0}}, run.length, run.needsLookUp};
    }
    for (branchPart part : rest.parts) {
        part.offset = checkedSum(part.offset, branch.length);
        branch.parts.push_back(part);
    }
    branch.length = checkedSum(branch.length, rest.length);
    branch.needsLookUp = branch.needsLookUp || rest.needsLookUp;
    return branch;
}

} // namespace

measuredRun measureRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                       std::size_t limit, long long depth) {
    std::optional<keyWindow> window;
    lengthCount count;
    const runEnd end =
        rewriteRun(text, from, limit, depth, pieceFinder(pieces, text, window), count);
    return {end, count.length(), count.needsLookUp()};
}

char* writeRun(const rulePieces& pieces, std::string_view text, std::size_t from, std::size_t stop,
               char* at, const char* room) {
    std::optional<keyWindow> window;
    pieceWriter writer(at, room);
    rewriteRun(text, from, stop, openDepth, pieceFinder(pieces, text, window), writer);
    return writer.at();
}

std::optional<std::string> rewriteSettled(std::string_view text, std::size_t start,
                                          const settledRules& rules, std::size_t limit) {
    const rulePieces pieces(rules.rules);
    const measuredBranch branch = measureBranch(pieces, rules, text, start);
    if (branch.needsLookUp) {
        return std::nullopt;
    }
    const std::size_t stop = branch.parts.back().stop;
    const std::size_t length = checkedSum(start, branch.length, text.size() - stop);
    std::string result;
    // The padding lets every short piece be moved whole; it is cut off again
    // at the end, which keeps the allocation.
    refuseLongerThan(std::min(limit, result.max_size() - rulePieces::padding), length);
    result = outputOfLength(length + rulePieces::padding);
    char* at = result.data() + start;
    const char* end = at + branch.length + rulePieces::padding;
    std::memcpy(result.data(), text.data(), start);
    runParts(branch.parts.size(), [&](std::size_t i) {
        const branchPart& part = branch.parts[i];
        const char* room = i + 1 < branch.parts.size() ? at + branch.parts[i + 1].offset : end;
        writeRun(pieces, text, part.from, part.stop, at + part.offset, room);
    });
    std::memcpy(at + branch.length, text.data() + stop, text.size() - stop);
    result.resize(length);
    return result;
}
