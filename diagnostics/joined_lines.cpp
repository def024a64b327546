#include "diagnostics/joined_lines.h"

#include <algorithm>
#include <cassert>

namespace {

// Calls `each(text, lineEnded)` for every line of `contents`, line end
// dropped; a last line without a line end counts once, an empty one not.
template <typename visit> void forEachLine(std::string_view contents, const visit& each) {
    std::size_t from = 0;
    while (from < contents.size()) {
        const std::size_t end = contents.find('\n', from);
        if (end == std::string_view::npos) {
            each(contents.substr(from));
            return;
        }
        std::string_view line = contents.substr(from, end - from);
        // A carriage return belongs to the line end only right before "\n".
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        each(line);
        from = end + 1;
    }
}

} // namespace

joinedLines::joinedLines(std::string_view contents) : contents(contents) {
    joined.reserve(contents.size());
    forEachLine(contents, [&](std::string_view line) { joined += line; });
}

std::vector<fileSpot> joinedLines::spotsOf(const std::vector<std::size_t>& ascending) const {
    assert(std::is_sorted(ascending.begin(), ascending.end()));
    std::vector<fileSpot> spots;
    spots.reserve(ascending.size());
    std::size_t lineNumber = 0;
    std::size_t start = 0; // of the line in the text
    // Just past the end: on the last line that holds a character.
    fileSpot end{1, 1};
    forEachLine(contents, [&](std::string_view line) {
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
    spots.resize(ascending.size(), end);
    return spots;
}
