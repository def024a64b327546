// The program text of a file's contents, with the way back from characters
// of the text to their lines and columns in the file.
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
    // Joined as the viewer's own loading joins them: every "\n" and the "\r"
    // right before it dropped. `contents` must outlive this.
    explicit joinedLines(std::string_view contents);

    const std::string& text() const { return joined; }
    // Where each character of `ascending` stands, in one walk over the file
    // rather than a record per line (a file may be all line ends); an index
    // at or past the end gives the spot just after the last character.
    std::vector<fileSpot> spotsOf(const std::vector<std::size_t>& ascending) const;

  private:
    std::string_view contents;
    std::string joined;
};
