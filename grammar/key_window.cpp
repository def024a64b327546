#include "grammar/key_window.h"

#include <algorithm>
#include <cassert>

namespace {

// guarded by bench/grammar_families_bench.cpp: BM_bushWithEndWord
// At least as many positions as the longest key has characters, so that
// each character is read about twice at most.
constexpr std::size_t shortestStretch = 256;
constexpr std::size_t longestStretch = 16384;

} // namespace

int keyWindow::firstAt(std::string_view text, std::size_t at) {
    assert(at < text.size());
    if (at < from_ || at - from_ >= answers_.size()) {
        length_ = length_ == 0 ? shortestStretch : std::min(2 * length_, longestStretch);
        const std::size_t length = std::max(length_, automaton_.longestKey());
        from_ = at;
        automaton_.firstKeysIn(text, at, at + std::min(length, text.size() - at), answers_);
    }
    return answers_[at - from_];
}
