/*
 * Joins a file's lines into one text, and finds lines and columns again by walking the same lines.
 */
#include "diagnostics/joined_lines.h"

#include "viewer/viewer.h"

#include <algorithm>
#include <cassert>

joinedLines::joinedLines(std::string_view contents) : contents(contents) {
    joined.reserve(contents.size());
    joinProgramLines(contents, joined);
}

std::vector<fileSpot> joinedLines::spotsOf(const std::vector<std::size_t>& ascending) const {
    assert(std::is_sorted(ascending.begin(), ascending.end()));
    std::vector<fileSpot> spots;
    spots.reserve(ascending.size());
    std::size_t lineNumber = 0;
    std::size_t start = 0; // of the line in the text
    // Just past the end: on the last line that holds a character.
    fileSpot end{1, 1};
    forEachProgramLine(contents, [&](std::string_view line) {
        ++lineNumber;
        while (spots.size() < ascending.size() && ascending[spots.size()] < start + line.size()) {
            spots.push_back({lineNumber, ascending[spots.size()] - start + 1});
        }
        start += line.size();
        if (!line.empty()) {
            end = {lineNumber, line.size() + 1};
        }
    });
    assert(start == joined.size());
    // Whatever the walk did not reach lies at or past the end.
    spots.resize(ascending.size(), end);
    return spots;
}
