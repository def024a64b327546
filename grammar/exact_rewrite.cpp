#include "grammar/exact_rewrite.h"
#include "grammar/text_in_rewrite.h"

namespace {

constexpr std::string_view endWord = "end";

void apply(textInRewrite& text, int index, std::size_t keyLength) {
    valueWalk<textInRewrite> walk(text);
    std::string value = walkTo(walk, index) ? text.read(walk.span()) : std::string(endWord);
    text.replace(keyLength, value);
}

// Tries the rule indices in order at the position. One key walk serves all
// of them: the key of each index is one step further than the one before.
bool applyFirstMatch(textInRewrite& text, int count) {
    keyWalk<textInRewrite> keys(text);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !keys.advance()) {
            // This index and all later ones give "end"; only this one can win.
            if (text.rest().substr(0, endWord.size()) != endWord) {
                return false;
            }
            apply(text, index, endWord.size());
            return true;
        }
        if (std::size_t length = text.matchAtPosition(keys.span())) {
            apply(text, index, length);
            return true;
        }
        if (index > 0 && keys.wrapped()) {
            // The walk repeats from here on: every later key was tried already.
            return false;
        }
    }
    return false;
}

} // namespace

std::string rewriteLookingUp(std::string_view text, std::size_t start, int count,
                             std::size_t limit) {
    textInRewrite current(text, start, limit);
    long depth = 0;
    while (!current.rest().empty()) {
        char c = current.rest().front();
        if (c == '[') {
            ++depth;
        } else if (c == ']' && --depth < 0) {
            break;
        }
        if (!applyFirstMatch(current, count)) {
            current.keep();
        }
    }
    return std::move(current).finish();
}
