/*
 * Takes every draw from one engine, so results depend on the order of calls; picking symbols needs
 * a non-empty alphabet.
 */
#include "tests/support/random_text.h"

int randomText::number(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

std::string randomText::pick(std::string_view alphabet, int shortest, int longest) {
    std::string chosen;
    for (int length = number(shortest, longest); length > 0; --length) {
        chosen += alphabet[number(0, static_cast<int>(alphabet.size()) - 1)];
    }
    return chosen;
}
