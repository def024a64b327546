#include "grammar/live_text.h"
#include "grammar/text_limit.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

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

// guarded by bench/grammar_bench.cpp: BM_wholeGeneration
// A new text of tens of megabytes otherwise spends most of its time in page
// faults. Only a hint: without it the pages are simply small.
void adviseHugePages([[maybe_unused]] std::string& text) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(hugePage - 1);
    if (text.capacity() >= 4 * hugePage && first < last) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

unsigned which(char c) {
    const unsigned bit = structuralBit(c);
    assert(bit != 0);
    return static_cast<unsigned>(__builtin_ctz(bit));
}

// How many places of "{", "}", ":" and ";" a text may list: as many as take
// the limit's bytes, counting the room their lists may grow into, and a few
// whatever the limit.
std::size_t mostListed(std::size_t limit) {
    return limit / (2 * sizeof(std::size_t)) + (std::size_t{1} << 16);
}

// Enough to see how much the text grows before the room is guessed.
constexpr std::size_t firstRoom = std::size_t{1} << 16;

} // namespace

liveText::liveText(std::string_view old, std::size_t start, std::size_t limit, measurer measure,
                   int count)
    : old_(old), start_(start), read_(start), limit_(limit), measure_(measure), count_(count),
      mostListed_(mostListed(limit)) {
    begin();
}

liveText::liveText(std::string_view old, std::size_t start, counting, std::size_t limit)
    : old_(old), start_(start), read_(start), limit_(noPosition - 1), counting_(true),
      mostListed_(mostListed(limit)) {
    begin();
}

// What lies before the start is searched in the old text, where it stands too.
void liveText::begin() {
    assert(start_ <= old_.size());
    for (auto& places : front_) {
        places = {{}, 0, start_};
    }
    for (auto& places : rest_) {
        places = {{}, start_, old_.size()};
    }
    if (!counting_) {
        if (start_ <= limit_) {
            setRoom(std::min(limit_, checkedSum(start_, firstRoom)));
        }
        room(start_);
        std::memcpy(end(), old_.data(), start_);
    }
    written_ = start_;
    listedTo_ = start_;
}

// guarded by bench/grammar_families_bench.cpp: BM_rulesInTheString
// The index of the first place at or past `from`. Walks search on from
// where they last found one, so the place after the last one found is
// tried before a binary search over them all.
std::size_t liveText::placeFrom(const std::vector<std::size_t>& at, std::size_t from,
                                std::size_t& hint) {
    if (hint < at.size() && at[hint] < from && (hint + 1 == at.size() || at[hint + 1] >= from)) {
        return ++hint;
    }
    if (hint < at.size() && at[hint] >= from && (hint == 0 || at[hint - 1] < from)) {
        return hint;
    }
    hint = static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), from) - at.begin());
    return hint;
}

// Each old stretch is searched once from its beginning to where a search
// stopped, so that a rewrite reads each of its characters at most once for
// each kind, however many walks ask.
std::size_t liveText::searchOld(oldPlaces& places, char c, std::size_t from,
                                std::size_t bound) const {
    bound = std::min(bound, places.end);
    if (const std::size_t found = placeFrom(places.at, from, places.hint);
        found < places.at.size()) {
        return places.at[found] < bound ? places.at[found] : noPosition;
    }
    while (places.searchedTo < bound) {
        const void* next =
            std::memchr(old_.data() + places.searchedTo, c, places.end - places.searchedTo);
        if (next == nullptr) {
            places.searchedTo = places.end;
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(next) - old_.data());
        places.at.push_back(at);
        places.searchedTo = at + 1;
        if (at >= from) {
            return at < bound ? at : noPosition;
        }
    }
    return noPosition;
}

std::size_t liveText::search(char c, std::size_t from, std::size_t bound) const {
    const unsigned kind = which(c);
    bound = std::min(bound, size());
    if (from >= bound) {
        return noPosition;
    }
    if (from < start_) {
        const std::size_t found = searchOld(front_[kind], c, from, bound);
        if (found != noPosition) {
            return found;
        }
        from = start_;
    }
    if (from < written_ && from < bound) {
        listWrittenUpToPosition();
        const std::vector<std::size_t>& places = writtenPlaces_[kind];
        if (const std::size_t found = placeFrom(places, from, writtenHints_[kind]);
            found < places.size()) {
            return places[found] < bound ? places[found] : noPosition;
        }
        from = written_;
    }
    if (from >= bound) {
        return noPosition;
    }
    // After the position, the old text shifted by what was written.
    const std::size_t shift = read_ - written_;
    const std::size_t found = searchOld(rest_[kind], c, from + shift, bound + shift);
    return found == noPosition ? noPosition : found - shift;
}

std::size_t liveText::find(char c, std::size_t from) const {
    const std::size_t found = search(c, from, noPosition);
    if (found != noPosition) {
        note(found + 1);
    } else if (from != noPosition) {
        // None is found however the text changes, unless a c comes in; but
        // a search from past the position must be made again.
        reads_.missing |= structuralBit(c);
        note(std::min(from, size()));
    }
    return found;
}

std::size_t liveText::findBefore(char c, std::size_t from, std::size_t limit) const {
    if (limit == noPosition) {
        return find(c, from);
    }
    const std::size_t found = search(c, from, limit);
    note(found != noPosition ? found + 1 : limit);
    return found;
}

textReads liveText::takeReads() const {
    const textReads taken = reads_;
    reads_ = {};
    return taken;
}

std::size_t liveText::endOf(ruleSpan span) const {
    if (span.start > size() || span.length >= size() - span.start) {
        return noPosition;
    }
    return span.start + span.length;
}

bool liveText::standsHere(ruleSpan span) const {
    if (span.start >= size()) {
        return false;
    }
    const std::size_t length = std::min(span.length, size() - span.start);
    if (length == 0 || length > old_.size() - read_) {
        return false;
    }
    const char* here = old_.data() + read_;
    std::size_t compared = 0;
    if (span.start < written_) {
        compared = std::min(length, written_ - span.start);
        if (std::memcmp(writtenAt(span.start, compared), here, compared) != 0) {
            return false;
        }
    }
    if (compared == length) {
        return true;
    }
    // The rest lies past what is written, in the text not yet read.
    const std::size_t later = read_ + (span.start + compared - written_);
    return std::memcmp(old_.data() + later, here + compared, length - compared) == 0;
}

std::string liveText::copy(ruleSpan span) const {
    if (span.start >= size()) {
        return {};
    }
    const std::size_t length = std::min(span.length, size() - span.start);
    std::string piece;
    piece.reserve(length);
    std::size_t copied = 0;
    if (span.start < written_) {
        copied = std::min(length, written_ - span.start);
        piece.append(writtenAt(span.start, copied), copied);
    }
    if (copied < length) {
        piece.append(old_.data() + read_ + (span.start + copied - written_), length - copied);
    }
    return piece;
}

void liveText::listWritten(const char* from, std::size_t count, std::size_t at) const {
    for (std::size_t i = 0; i < count; ++i) {
        if (structuralBit(from[i]) != 0) {
            list(from[i], at + i);
        }
    }
}

// guarded by bench/grammar_families_bench.cpp: BM_valuesBringingColons, BM_endWords
// What is written is listed only when a search first reaches it: most
// rewrites never search there, and listing each "{", "}", ":" and ";" as it
// was written cost a text with one every few characters a third of its
// click. A text that only counts keeps nothing to scan, and lists at once.
// Each kind is found with memchr, which skips the long stretches without
// one; a loop over every character cost a long plain text half its click.
void liveText::listWrittenUpToPosition() const {
    if (counting_ || listedTo_ >= written_) {
        return;
    }
    const char* const begin = text_.data();
    for (char c : {'{', '}', ':', ';'}) {
        const char* at = begin + listedTo_;
        const char* const end = begin + written_;
        while (const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at))) {
            at = static_cast<const char*>(found);
            list(c, static_cast<std::size_t>(at - begin));
            ++at;
        }
    }
    listedTo_ = written_;
}

// A text of little else than "{", "}", ":" and ";" would otherwise take
// eight times its length, however long the limit lets it be.
void liveText::list(char c, std::size_t at) const {
    if (++listed_ > mostListed_) {
        throw std::bad_alloc();
    }
    writtenPlaces_[which(c)].push_back(at);
}

const char* liveText::writtenAt(std::size_t from, std::size_t count) const {
    assert(from <= written_ && count <= written_ - from);
    if (from + count <= start_) {
        return old_.data() + from;
    }
    if (counting_) {
        throw unreadable{};
    }
    return text_.data() + from;
}

// Every character written goes through here but those of the loop that
// writes plain ones itself.
void liveText::put(const char* chars, std::size_t count) {
    if (!counting_) {
        room(count);
        std::memcpy(end(), chars, count);
    } else {
        listWritten(chars, count, written_);
    }
    written_ = checkedSum(written_, count);
    if (written_ == noPosition) {
        throw rewriteTooLong(noPosition, limit_);
    }
}

void liveText::keep(std::size_t count) {
    assert(count <= old_.size() - read_);
    // One character, the common case, without the general path's copy.
    if (count == 1 && written_ < room_) {
        text_.data()[written_++] = old_[read_++];
        return;
    }
    put(old_.data() + read_, count);
    read_ += count;
}

liveText::change liveText::replace(std::size_t keyLength, std::string_view value) {
    assert(keyLength <= old_.size() - read_);
    if (old_.substr(read_, keyLength) == value) {
        keep(keyLength);
        return {false, 0};
    }
    unsigned brought = 0;
    for (char c : value) {
        brought |= structuralBit(c);
    }
    put(value.data(), value.size());
    read_ += keyLength;
    return {true, brought};
}

liveText::change liveText::replace(std::size_t keyLength, ruleSpan value) {
    // Most values lie before the position, where they can be read in place;
    // they stay where they are while the text grows.
    const std::size_t length =
        value.start >= size() ? 0 : std::min(value.length, size() - value.start);
    if (value.start + length > written_) {
        return replace(keyLength, std::string_view(copy(value)));
    }
    if (!counting_) {
        room(length);
    }
    return replace(keyLength, std::string_view(writtenAt(value.start, length), length));
}

void liveText::room(std::size_t count) {
    const std::size_t needed = checkedSum(written_, count);
    if (needed > room_) {
        grow(needed);
    }
}

// The one place where the new text grows. What is written is never taken
// back, so a text that needs more than the limit here ends longer than it.
void liveText::grow(std::size_t needed) {
    assert(!counting_);
    // The rest is guessed to grow as what was read so far did, and the room
    // grows by half at least, so that it is copied a few times at most.
    const double growth = written_ < start_ ? 1.0
                                            : static_cast<double>(written_ - start_ + 1) /
                                                  static_cast<double>(read_ - start_ + 1);
    const double guess = static_cast<double>(written_) +
                         1.125 * growth * static_cast<double>(old_.size() - read_) + 4096.0;
    const std::size_t larger = std::max(needed, checkedSum(room_, room_ / 2));
    std::size_t room =
        std::max(larger, guess >= static_cast<double>(limit_) ? noPosition
                                                              : static_cast<std::size_t>(guess));
    // A guess past the limit is measured before any room is asked for.
    if (room > limit_ && measure_ != nullptr) {
        const std::optional<std::size_t> length = measure_(old_, start_, count_, limit_);
        measure_ = nullptr;
        if (length) {
            assert(*length >= needed);
            refuseLongerThan(limit_, *length);
        }
        room = length ? *length : larger;
    }
    refuseLongerThan(limit_, needed);
    setRoom(std::min(room, limit_));
}

void liveText::setRoom(std::size_t room) {
    setWrittenLength(text_, written_);
    text_.reserve(room);
    adviseHugePages(text_);
    if (fillsRoom) {
        text_.resize(room);
    }
    room_ = room;
}

std::string liveText::finish() && {
    assert(!counting_);
    const std::size_t rest = old_.size() - read_;
    room(rest);
    std::memcpy(end(), old_.data() + read_, rest);
    setWrittenLength(text_, written_ + rest);
    return std::move(text_);
}
