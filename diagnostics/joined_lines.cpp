#include "diagnostics/joined_lines.h"

#include <algorithm>

joinedLines::joinedLines(std::string_view contents) : lineStarts{0} {
    std::size_t from = 0;
    while (from < contents.size()) {
        std::size_t end = contents.find('\n', from);
        const bool lastLine = end == std::string_view::npos;
        if (lastLine) {
            end = contents.size();
        }
        std::size_t cut = end;
        if (!lastLine && cut > from && contents[cut - 1] == '\r') {
            --cut;
        }
        joined.append(contents.substr(from, cut - from));
        from = end + 1;
        if (!lastLine && from < contents.size()) {
            lineStarts.push_back(joined.size());
        }
    }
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
