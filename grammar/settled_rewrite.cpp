#include "grammar/settled_rewrite.h"
#include "grammar/parallel_rewrite.h"
#include "grammar/text_limit.h"

#include <algorithm>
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
    void putShort(const piece& found) { put(found); }
    void putWord(std::uint64_t, std::size_t length) { length_ = checkedSum(length_, length); }
    std::size_t length() const { return length_; }
    bool needsLookUp() const { return needsLookUp_; }
    // A measure that needs a lookup is thrown away: the rest is not read.
    bool stopped() const { return needsLookUp_; }

  private:
    std::size_t length_ = 0;
    bool needsLookUp_ = false;
};

// With `checked`, nothing at or after `room` is written; without, the room
// is known to hold padding characters past all that is written.
template <bool checked> class pieceWriter {
  public:
    pieceWriter(char* at, const char* room) : at_(at), lastShort_(room - rulePieces::padding) {}

    void putShort(const piece& found) {
        if (!checked || at_ <= lastShort_) {
            std::memcpy(at_, found.from, rulePieces::padding);
        } else {
            std::memcpy(at_, found.from, found.length);
        }
        at_ += found.length;
    }
    void putWord(std::uint64_t chars, std::size_t length) {
        if (!checked || at_ <= lastShort_) {
            std::memcpy(at_, &chars, sizeof chars);
        } else {
            std::memcpy(at_, &chars, length);
        }
        at_ += length;
    }
    // Unchecked, each word is placed from the start of the four, so that
    // its place waits for one sum rather than for every word before it.
    void putFour(std::uint64_t c0, std::uint64_t c1, std::uint64_t c2, std::uint64_t c3,
                 std::size_t l0, std::size_t l1, std::size_t l2, std::size_t l3) {
        if (checked) {
            putWord(c0, l0);
            putWord(c1, l1);
            putWord(c2, l2);
            putWord(c3, l3);
            return;
        }
        const std::size_t l01 = l0 + l1;
        const std::size_t l012 = l01 + l2;
        std::memcpy(at_, &c0, sizeof c0);
        std::memcpy(at_ + l0, &c1, sizeof c1);
        std::memcpy(at_ + l01, &c2, sizeof c2);
        std::memcpy(at_ + l012, &c3, sizeof c3);
        at_ += l012 + l3;
    }
    void put(const piece& found) {
        if (found.length <= rulePieces::padding) {
            putShort(found);
        } else {
            std::memcpy(at_, found.from, found.length);
            at_ += found.length;
        }
    }
    char* at() const { return at_; }

  private:
    char* at_;
    const char* lastShort_; // the last place a padded piece fits
};

// Each loop a function of its own: the loops of one function would share
// its registers.
template <class finder, bool open, class output>
[[gnu::noinline]] runEnd runWith(const rulePieces& pieces, std::string_view text, std::size_t from,
                                 std::size_t limit, long long depth, output& out) {
    std::optional<keyWindow> window;
    return rewriteRun<open>(text, from, limit, depth, finder(pieces, text, window), out);
}

template <class finder, class output>
runEnd runOpenOrNot(const rulePieces& pieces, std::string_view text, std::size_t from,
                    std::size_t limit, long long depth, output& out) {
    return depth >= openDepth ? runWith<finder, true>(pieces, text, from, limit, depth, out)
                              : runWith<finder, false>(pieces, text, from, limit, depth, out);
}

template <class output>
runEnd runOver(const rulePieces& pieces, std::string_view text, std::size_t from, std::size_t limit,
               long long depth, output& out) {
    return pieces.usesAutomaton()
               ? runOpenOrNot<automatonFinder>(pieces, text, from, limit, depth, out)
               : runOpenOrNot<pieceFinder>(pieces, text, from, limit, depth, out);
}

template <bool checked>
writtenRun writeWith(const rulePieces& pieces, std::string_view text, std::size_t from,
                     std::size_t limit, long long depth, char* at, const char* room) {
    pieceWriter<checked> writer(at, room);
    const runEnd end = runOver(pieces, text, from, limit, depth, writer);
    return {end, writer.at()};
}

// Sets the length of a string whose characters were written through data()
// within its capacity, without writing them again. Elsewhere than libstdc++
// and libc++ the room is filled before it is written.
void setWrittenLength(std::string& text, std::size_t length);
#if defined(__GLIBCXX__)
constexpr bool fillsRoom = false;
template <void (std::string::*setLength)(std::size_t)> struct lengthSetter {
    friend void setWrittenLength(std::string& text, std::size_t length) {
        (text.*setLength)(length);
    }
};
// An explicit instantiation may name a private member.
template struct lengthSetter<&std::string::_M_set_length>;
#elif defined(_LIBCPP_VERSION)
constexpr bool fillsRoom = false;
void setWrittenLength(std::string& text, std::size_t length) {
    text.__resize_default_init(length);
}
#else
constexpr bool fillsRoom = true;
void setWrittenLength(std::string& text, std::size_t length) {
    text.resize(length);
}
#endif

// The new text, written in place: room is asked for, written, and the
// length set at the end.
class newText {
  public:
    explicit newText(std::size_t room) { grow(0, room); }

    char* data() { return text_.data(); }
    std::size_t room() const { return room_; }

    // Keeps the first `written` characters.
    void grow(std::size_t written, std::size_t room) {
        setWrittenLength(text_, written);
        text_.reserve(room);
        room_ = room;
        adviseHugePages();
        if (fillsRoom) {
            text_.resize(room);
        }
    }

    std::string finish(std::size_t length) && {
        setWrittenLength(text_, length);
        return std::move(text_);
    }

  private:
    // A new text of hundreds of megabytes otherwise spends most of its time
    // in page faults. Only a hint: without it the pages are simply small.
    void adviseHugePages() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr std::size_t hugePage = std::size_t{2} << 20;
        auto begin = reinterpret_cast<std::uintptr_t>(text_.data());
        std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
        std::uintptr_t last = (begin + text_.capacity()) & ~(hugePage - 1);
        if (text_.capacity() >= 4 * hugePage && first < last) {
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
#endif
    }

    std::string text_;
    std::size_t room_ = 0;
};

// The first stretch of a branch is measured on the calling thread: a short
// branch closes in it, and then costs no more than itself; a longer one is
// estimated from it.
constexpr std::size_t firstStretch = std::size_t{1} << 14;

// Each piece may be padded; what is cut off at the end keeps the allocation.
constexpr std::size_t padding = rulePieces::padding;

std::size_t mostLength(std::size_t limit) {
    return std::min(limit, std::string().max_size() - padding);
}

// Copies what comes after the branch and gives the new text.
std::string withTail(newText& out, char* at, std::string_view text, std::size_t stop,
                     std::size_t limit) {
    const auto written = static_cast<std::size_t>(at - out.data());
    const std::size_t length = checkedSum(written, text.size() - stop);
    refuseLongerThan(mostLength(limit), length);
    if (length + padding > out.room()) {
        out.grow(written, length + padding);
    }
    std::memcpy(out.data() + written, text.data() + stop, text.size() - stop);
    return std::move(out).finish(length);
}

// The branch measured already, in parts: each is written on its own thread,
// which faults in its own pages.
std::string writeMeasured(const rulePieces& pieces, std::string_view text, std::size_t start,
                          const measuredBranch& branch, std::size_t limit) {
    const std::size_t stop = branch.parts.back().stop;
    refuseLongerThan(mostLength(limit), checkedSum(start, branch.length, text.size() - stop));
    newText out(start + branch.length + (text.size() - stop) + padding);
    std::memcpy(out.data(), text.data(), start);
    char* at = out.data() + start;
    const char* end = out.data() + out.room();
    runParts(branch.parts.size(), [&](std::size_t i) {
        const branchPart& part = branch.parts[i];
        const char* room = i + 1 < branch.parts.size() ? at + branch.parts[i + 1].offset : end;
        writeRun(pieces, text, part.from, part.stop, openDepth, at + part.offset, room);
    });
    return withTail(out, at + branch.length, text, stop, limit);
}

// The rest of a branch after its first stretch, in parts.
measuredBranch measureRest(const rulePieces& pieces, const settledRules& rules,
                           std::string_view text, std::size_t start, const measuredRun& first) {
    measuredBranch branch{{{start, first.end.stop, 0}}, first.length, first.needsLookUp};
    const std::size_t stop = first.end.stop;
    measuredBranch rest = measureInParts(pieces, rules.rules, text, stop, first.end.depth,
                                         partsFor(text.size() - stop));
    for (branchPart part : rest.parts) {
        part.offset = checkedSum(part.offset, branch.length);
        branch.parts.push_back(part);
    }
    branch.length = checkedSum(branch.length, rest.length);
    branch.needsLookUp = branch.needsLookUp || rest.needsLookUp;
    return branch;
}

// Room for the whole new text, guessed from how much the first stretch grew.
std::size_t estimatedRoom(std::string_view text, std::size_t start, const measuredRun& first,
                          std::size_t limit) {
    const double growth = static_cast<double>(first.length) /
                          static_cast<double>(std::max<std::size_t>(1, first.end.stop - start));
    const double rest = static_cast<double>(text.size() - first.end.stop) * growth * 1.125;
    const double room = static_cast<double>(start + first.length) + rest + 4096.0;
    const double most = static_cast<double>(mostLength(limit));
    return (room < most ? static_cast<std::size_t>(room) : mostLength(limit)) + padding;
}

// Writes on from a run of the first stretch, in stretches that the room
// left is sure to hold; once it may not, the rest is measured, and the room
// made exact, once.
std::string writeOnFrom(const rulePieces& pieces, std::string_view text, newText& out,
                        writtenRun run, std::size_t limit) {
    constexpr std::size_t fewestPositions = 4096;
    constexpr int mostStretches = 16;
    for (int stretch = 0; run.end.stop < text.size() && run.end.depth >= 0; ++stretch) {
        const auto written = static_cast<std::size_t>(run.at - out.data());
        const std::size_t positions = (out.room() - padding - written) / pieces.longestPiece();
        if (positions >= fewestPositions && stretch < mostStretches) {
            const std::size_t to = run.end.stop + std::min(positions, text.size() - run.end.stop);
            run = writeRun(pieces, text, run.end.stop, to, run.end.depth, run.at,
                           out.data() + out.room());
            continue;
        }
        const measuredRun rest = measureRun(pieces, text, run.end.stop, text.size(), run.end.depth);
        const std::size_t length = checkedSum(written, rest.length, text.size() - rest.end.stop);
        refuseLongerThan(mostLength(limit), length);
        if (length + padding > out.room()) {
            out.grow(written, length + padding);
        }
        run = writeRun(pieces, text, run.end.stop, text.size(), run.end.depth, out.data() + written,
                       out.data() + out.room());
    }
    return withTail(out, run.at, text, run.end.stop, limit);
}

// One pass on one processor, after the first stretch was measured.
std::string writeInOnePass(const rulePieces& pieces, std::string_view text, std::size_t start,
                           const measuredRun& first, std::size_t limit) {
    if (checkedSum(start, first.length) > mostLength(limit)) {
        const measuredRun rest =
            measureRun(pieces, text, first.end.stop, text.size(), first.end.depth);
        const std::size_t tail = text.size() - rest.end.stop;
        refuseLongerThan(mostLength(limit),
                         checkedSum(checkedSum(start, first.length), rest.length, tail));
    }
    newText out(estimatedRoom(text, start, first, limit));
    std::memcpy(out.data(), text.data(), start);
    const writtenRun run = writeRun(pieces, text, start, first.end.stop, 0, out.data() + start,
                                    out.data() + out.room());
    return writeOnFrom(pieces, text, out, run, limit);
}

// The first stretch written without being measured, into room for the whole
// text should the branch close in it: a short branch then costs one pass.
// The text before the branch is copied only once the stretch is written,
// as a branch to be written in parts starts again elsewhere. Nothing where
// that room would pass the limit, or where the room is filled before it is
// written.
std::optional<std::string> writeUnmeasured(const rulePieces& pieces, std::string_view text,
                                           std::size_t start, std::size_t limit) {
    const std::size_t stretch = std::min(firstStretch, text.size() - start);
    std::size_t growth = 0;
    if (fillsRoom || !pieces.allSettled() ||
        __builtin_mul_overflow(stretch, pieces.longestPiece() - 1, &growth) ||
        growth > mostLength(limit) || text.size() > mostLength(limit) - growth) {
        return std::nullopt;
    }
    newText out(text.size() + growth + padding);
    const writtenRun run = writeRun(pieces, text, start, start + stretch, 0, out.data() + start,
                                    out.data() + out.room());
    const bool closed = run.end.depth < 0 || run.end.stop >= text.size();
    if (!closed && partsFor(text.size() - run.end.stop) > 1) {
        return std::nullopt;
    }
    std::memcpy(out.data(), text.data(), start);
    if (closed) {
        return withTail(out, run.at, text, run.end.stop, limit);
    }
    const measuredRun first{run.end, static_cast<std::size_t>(run.at - (out.data() + start)),
                            false};
    const std::size_t room = estimatedRoom(text, start, first, limit);
    if (room > out.room()) {
        out.grow(start + first.length, room);
    }
    return writeOnFrom(pieces, text, out, {run.end, out.data() + start + first.length}, limit);
}

// On one processor, where some value may have to be looked up: measured a
// stretch at a time, so that a branch that needs a lookup is left to the
// live rewrite as soon as that shows.
std::optional<std::string> writeAfterMeasuring(const rulePieces& pieces, std::string_view text,
                                               std::size_t start, const measuredRun& first,
                                               std::size_t limit) {
    constexpr std::size_t stretch = std::size_t{1} << 16;
    measuredRun whole = first;
    while (whole.end.stop < text.size() && whole.end.depth >= 0) {
        const std::size_t from = whole.end.stop;
        const measuredRun next = measureRun(
            pieces, text, from, from + std::min(stretch, text.size() - from), whole.end.depth);
        if (next.needsLookUp) {
            return std::nullopt;
        }
        whole = {next.end, checkedSum(whole.length, next.length), false};
    }
    return writeMeasured(pieces, text, start, {{{start, whole.end.stop, 0}}, whole.length, false},
                         limit);
}

} // namespace

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
measuredRun measureRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                       std::size_t limit, long long depth) {
    lengthCount count;
    const runEnd end = runOver(pieces, text, from, limit, depth, count);
    return {end, count.length(), count.needsLookUp()};
}

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
writtenRun writeRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                    std::size_t limit, long long depth, char* at, const char* roomEnd) {
    // Where the run cannot reach the last padding characters of its room,
    // every piece is moved padded without a look at the room.
    std::size_t most = 0;
    const auto room = static_cast<std::size_t>(roomEnd - at);
    if (!__builtin_mul_overflow(limit - from, pieces.longestPiece(), &most) &&
        room >= rulePieces::padding && most <= room - rulePieces::padding) {
        return writeWith<false>(pieces, text, from, limit, depth, at, roomEnd);
    }
    return writeWith<true>(pieces, text, from, limit, depth, at, roomEnd);
}

std::optional<std::string> rewriteSettled(std::string_view text, std::size_t start,
                                          const settledRules& rules, std::size_t limit) {
    const rulePieces pieces(rules.rules, text.substr(start));
    if (std::optional<std::string> written = writeUnmeasured(pieces, text, start, limit)) {
        return written;
    }
    const std::size_t firstLimit = start + std::min(firstStretch, text.size() - start);
    const measuredRun first = measureRun(pieces, text, start, firstLimit, 0);
    if (first.needsLookUp) {
        return std::nullopt;
    }
    if (first.end.depth < 0 || first.end.stop >= text.size()) {
        return writeMeasured(pieces, text, start,
                             {{{start, first.end.stop, 0}}, first.length, false}, limit);
    }
    if (partsFor(text.size() - first.end.stop) == 1) {
        if (pieces.allSettled()) {
            return writeInOnePass(pieces, text, start, first, limit);
        }
        return writeAfterMeasuring(pieces, text, start, first, limit);
    }
    const measuredBranch branch = measureRest(pieces, rules, text, start, first);
    if (branch.needsLookUp) {
        return std::nullopt;
    }
    return writeMeasured(pieces, text, start, branch, limit);
}
