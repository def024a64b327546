/*
 * Looks up rules written as {key:value;key:value;} and rewrites the text after them, up to the end
 * of the current branch. The rewriting asks for the keys in order at each position and fetches the
 * value of the first that matches.
 */
#include "tests/support/literal_grammar.h"

namespace literalGrammar {

int ruleCount(std::string text) {
    int count = 0;
    for (char c : text) {
        if (c == ';') {
            ++count;
        }
    }
    return count;
}

std::string ruleKey(std::string text, int index) {
    std::size_t start = text.find('{') + 1;
    std::size_t colon = text.find(':');
    std::size_t close = text.find('}');
    for (int i = 0; i < index; ++i) {
        // In "{A:B;C:D;}" index 1 moves the start to 5 and the colon to 6, giving "C"; index 2
        // finds no further colon and gives "end".
        start = text.find(';', colon) + 1;
        colon = text.find(':', start);
        if (!(colon < close)) {
            return "end";
        }
    }
    return text.substr(start, colon - start);
}

std::string ruleValue(std::string text, int index) {
    std::size_t start = text.find(':', text.find('{')) + 1;
    std::size_t semi = text.find(';');
    std::size_t close = text.find('}');
    for (int i = 0; i < index; ++i) {
        start = text.find(':', semi) + 1;
        semi = text.find(';', start);
        if (!(start < close)) {
            return "end";
        }
    }
    return text.substr(start, semi - start);
}

std::string rewriteBranch(std::string text, std::size_t start) {
    std::size_t first = text.find('}') + 1;
    // A start inside the rules is moved past the closing brace, so the rules themselves are not
    // rewritten.
    std::size_t position = start < first ? first : start;
    int depth = 0;
    int count = ruleCount(text);
    while (position < text.size() && depth >= 0) {
        if (text[position] == '[') {
            ++depth;
        } else if (text[position] == ']') {
            --depth;
        }
        // An unmatched "]" closes the branch: "{A:AB;}A]A" from 0 becomes "{A:AB;}AB]A", with the
        // last A untouched.
        if (depth < 0) {
            break;
        }
        bool matched = false;
        for (int index = 0; index < count && !matched; ++index) {
            std::string key = ruleKey(text, index);
            // An empty key would match everywhere without taking a character.
            if (key.empty() || position + key.size() > text.size() ||
                text.compare(position, key.size(), key) != 0) {
                continue;
            }
            std::string value = ruleValue(text, index);
            text.replace(position, key.size(), value);
            // Stepping over the whole value keeps this call from rewriting its own output; a rule
            // A:AB would otherwise never finish.
            position += value.size();
            matched = true;
        }
        if (!matched) {
            ++position;
        }
    }
    return text;
}

} // namespace literalGrammar
