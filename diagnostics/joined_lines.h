// The program text of a file's contents, with the way back from a character
// of the text to its line and column in the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct fileSpot {
    std::size_t line;
    std::size_t column;
};

class joinedLines {
  public:
    // Joined by the viewer's own loading: every "\n" and the "\r" right
    // before it dropped.
    explicit joinedLines(std::string_view contents);

    const std::string& text() const { return joined; }
    // Where character `index` of the text stands; an index at or past the end
    // gives the spot just after the last character.
    fileSpot spotOf(std::size_t index) const;

  private:
    std::string joined;
    // Per line of the file: the index in the text of its first character.
    std::vector<std::size_t> lineStarts;
};
