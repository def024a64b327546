#include "diagnostics/joined_lines.h"

#include "viewer/viewer.h"

#include <algorithm>

joinedLines::joinedLines(std::string_view contents) : lineStarts{0} {
    joinProgramLines(contents, joined, &lineStarts);
}

fileSpot joinedLines::spotOf(std::size_t index) const {
    index = std::min(index, joined.size());
    // The last line starting at or before the index; empty lines share their
    // start with the next one, which is the line that holds the character.
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), index);
    std::size_t line = static_cast<std::size_t>(after - lineStarts.begin());
    // Just past the end: stay on the line of the last character.
    while (index == joined.size() && line > 1 && lineStarts[line - 1] == index) {
        --line;
    }
    return {line, index - lineStarts[line - 1] + 1};
}
