/*
 * Positions run through the finished text and on into the old text as one string, so searches,
 * comparisons and reads split their range where the two meet. replace and keep move that meeting
 * point forward, and finish joins what is left. The old text is only viewed, so its characters
 * must outlive the object.
 */
#include "grammar/text_in_rewrite.h"

#include "grammar/text_limit.h"

#include <algorithm>

namespace {

constexpr std::string_view structural = "{}:;";

} // namespace

textInRewrite::textInRewrite(std::string_view text, std::size_t start, std::size_t limit)
    : rest_(text.substr(start)), limit_(limit) {
    done_.reserve(text.size());
    done_.assign(text.substr(0, start));
    for (std::size_t i = 0; i < structural.size(); ++i) {
        present_[i] = text.find(structural[i]) != noPosition;
    }
}

std::size_t textInRewrite::findBefore(char c, std::size_t from, std::size_t limit) const {
    std::size_t which = structural.find(c);
    // A flag may stay true after the last such character is replaced, which costs only a search.
    if (which != noPosition && !present_[which]) {
        return noPosition;
    }
    limit = std::min(limit, size());
    const std::size_t split = done_.size();
    if (from < split) {
        std::size_t found = std::string_view(done_).substr(0, limit).find(c, from);
        if (found != noPosition) {
            return found;
        }
        from = split;
    }
    // Past this check limit exceeds split, so limit - split cannot wrap.
    if (from >= limit) {
        return noPosition;
    }
    std::size_t found = rest_.substr(0, limit - split).find(c, from - split);
    return found == noPosition ? noPosition : found + split;
}

std::size_t textInRewrite::matchAtPosition(ruleSpan key) const {
    // A key running past the end is cut there; key.start must not exceed size().
    std::size_t length = std::min(key.length, size() - key.start);
    if (length == 0 || length > rest_.size()) {
        return 0;
    }
    const std::size_t split = done_.size();
    std::size_t compared = 0;
    if (key.start < split) {
        compared = std::min(length, split - key.start);
        if (done_.compare(key.start, compared, rest_.data(), compared) != 0) {
            return 0;
        }
    }
    // With split 5 and a key at 3 of length 6, 2 characters were compared in done_; the other 4
    // are rest_ from 0 against rest_ from 2.
    if (compared < length) {
        std::string_view later = rest_.substr(key.start + compared - split, length - compared);
        if (later != rest_.substr(compared, length - compared)) {
            return 0;
        }
    }
    return length;
}

// Returns a copy, which stays valid when replace makes done_ reallocate.
std::string textInRewrite::read(ruleSpan span) const {
    std::size_t length = std::min(span.length, size() - span.start);
    const std::size_t split = done_.size();
    std::string piece;
    piece.reserve(length);
    if (span.start < split) {
        std::size_t fromDone = std::min(length, split - span.start);
        piece.append(done_, span.start, fromDone);
        piece.append(rest_.substr(0, length - fromDone));
    } else {
        piece.append(rest_.substr(span.start - split, length));
    }
    return piece;
}

void textInRewrite::replace(std::size_t keyLength, const std::string& value) {
    // Checked before either part changes, so a refusal leaves the text intact.
    refuseLongerThan(limit_, size() - keyLength + value.size());
    done_.append(value);
    rest_.remove_prefix(keyLength);
}

// Needs a non-empty rest_; the total length stays the same, so no limit is checked.
void textInRewrite::keep() {
    done_.push_back(rest_.front());
    rest_.remove_prefix(1);
}

std::string textInRewrite::finish() && {
    done_.append(rest_);
    return std::move(done_);
}
