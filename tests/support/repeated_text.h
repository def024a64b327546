// A piece written `times` times over, for the long texts of the tables.
#pragma once

#include <cstddef>
#include <string>

inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}
