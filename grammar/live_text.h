// The text as it is being rewritten: the new text written so far, then the
// rest of the old text from the position on. The walks of rules.h run over
// it as over any text, and it notes what each of their searches read, so
// that a rule found once is known to stay as long as nothing it read changes.
//
// A replacement changes the text only from the position on, and the position
// only moves forward. So a walk that read nothing at or past the position of
// a replacement gives the same places afterwards, unless its value brought a
// "{", "}", ":" or ";" that one of its searches had looked for and not found.
//
//     liveText text(old, start, limit);
//     keyWalk<liveText> walk(text); ... text.reads() ...
//     text.replace(keyLength, value); ... std::string done = std::move(text).finish();
#pragma once

#include "grammar/rules.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a walk has read: it gives the same places while the text stays the
// same before `horizon`, and no character of `missing` (structuralBit) comes in.
struct textReads {
    std::size_t horizon = 0;
    unsigned missing = 0;

    void add(const textReads& more) {
        horizon = more.horizon > horizon ? more.horizon : horizon;
        missing |= more.missing;
    }
};

class liveText {
  public:
    // Before the room for the new text would pass `limit`, `measure` is
    // asked once for the length it will have (nothing when it cannot tell):
    // a text longer than the limit is then refused before more memory is
    // asked for, with its length, and a shorter one gets its room at once.
    // Throws rewriteTooLong when the text passes `limit`.
    using measurer = std::optional<std::size_t> (*)(std::string_view old, std::size_t start,
                                                    int count, std::size_t limit);
    liveText(std::string_view old, std::size_t start, std::size_t limit, measurer measure,
             int count);

    // Only counts what it would write: what it has written cannot be read
    // back, save what lies before the start, and a walk that needs it
    // throws unreadable.
    struct counting {};
    struct unreadable {};
    liveText(std::string_view old, std::size_t start, counting, std::size_t limit);
    bool counts() const { return counting_; }

    std::size_t size() const { return written_ + (old_.size() - read_); }
    // The position: what is written lies before it, the old text after it.
    std::size_t position() const { return written_; }
    bool atEnd() const { return read_ == old_.size(); }
    char here() const { return old_[read_]; }
    // The old text from the position on, and where the position stands in it.
    std::string_view old() const { return old_; }
    std::size_t read() const { return read_; }

    std::size_t find(char c, std::size_t from) const;
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const;
    // What the searches read since the last call; clears it.
    textReads takeReads() const;

    // Whether the span stands at the position, cut at the end of the text;
    // an empty one never does.
    bool standsHere(ruleSpan span) const;
    // Whether `word` stands at the position.
    bool standsHere(std::string_view word) const { return old_.substr(read_, word.size()) == word; }
    // The characters of `span`, cut at the end of the text.
    std::string copy(ruleSpan span) const;
    // The first character past the span, cut at the end of the text; or
    // noPosition when the span runs to the end, so that what it holds
    // changes whenever the length does.
    std::size_t endOf(ruleSpan span) const;

    // Moves `count` characters over unchanged.
    void keep(std::size_t count);
    // Replaces the `keyLength` characters at the position by `value` (a span
    // of the text as it stands, or a word). A value that is the key itself
    // changes nothing.
    struct change {
        bool changed;
        unsigned brought; // the structuralBit of each character the value brought
    };
    change replace(std::size_t keyLength, ruleSpan value);
    change replace(std::size_t keyLength, std::string_view value);

    // For a loop that writes characters itself, from end() up to roomEnd(),
    // then tells where it stopped. A text that counts is told only how many
    // it would have written, none of them "{", "}", ":" or ";": it lists
    // those as they come.
    char* end() { return text_.data() + written_; }
    char* roomEnd() { return text_.data() + room_; }
    void wrote(std::size_t written, std::size_t read) {
        assert(counting_ || written <= room_);
        written_ = written;
        read_ = read;
    }

    std::string finish() &&;

  private:
    // Where one of "{", "}", ":", ";" stands in a stretch of the old text,
    // found as far as a search has needed: `at` holds every place before
    // `searchedTo`.
    struct oldPlaces {
        std::vector<std::size_t> at;
        std::size_t searchedTo;
        std::size_t end;
        std::size_t hint = 0; // where the last search found one
    };

    void note(std::size_t horizon) const {
        reads_.horizon = horizon > reads_.horizon ? horizon : reads_.horizon;
    }
    void begin();
    void put(const char* chars, std::size_t count);
    // The characters of [from, from + count) of what is written.
    const char* writtenAt(std::size_t from, std::size_t count) const;
    void room(std::size_t count);
    // The first c in [from, bound), or noPosition; notes nothing.
    std::size_t search(char c, std::size_t from, std::size_t bound) const;
    static std::size_t placeFrom(const std::vector<std::size_t>& at, std::size_t from,
                                 std::size_t& hint);
    std::size_t searchOld(oldPlaces& places, char c, std::size_t from, std::size_t bound) const;
    void listWritten(const char* from, std::size_t count, std::size_t at) const;
    void listWrittenUpToPosition() const;
    void list(char c, std::size_t at) const;
    void grow(std::size_t needed);
    void setRoom(std::size_t room);

    std::string_view old_;
    std::size_t start_;
    std::size_t read_;
    std::size_t limit_;
    measurer measure_ = nullptr;
    int count_ = 0;
    bool counting_ = false;
    std::string text_; // what is written, in its room
    std::size_t written_ = 0;
    std::size_t room_ = 0;
    // Each of "{", "}", ":", ";" (in the order of structuralBit): where it
    // stands before the start, written since, and after the position.
    mutable std::array<oldPlaces, 4> front_;
    // Listed from the start up to listedTo_.
    mutable std::array<std::vector<std::size_t>, 4> writtenPlaces_;
    mutable std::array<std::size_t, 4> writtenHints_{};
    mutable std::size_t listedTo_ = 0;
    mutable std::array<oldPlaces, 4> rest_;
    mutable textReads reads_;
    // Where "{", "}", ":" and ";" stand takes memory too, which is held to
    // about the limit's bytes.
    mutable std::size_t listed_ = 0;
    std::size_t mostListed_;
};
