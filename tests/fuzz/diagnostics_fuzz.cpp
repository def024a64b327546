// Arbitrary bytes as a program file to check: besides crashes and undefined
// behaviour, every diagnostic must point inside the file, in file order.
#include "diagnostics/diagnostics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The length of each line of `contents`, its line feed included.
std::vector<std::size_t> lineLengths(std::string_view contents) {
    std::vector<std::size_t> lengths(1, 0);
    for (const char c : contents) {
        ++lengths.back();
        if (c == '\n') {
            lengths.push_back(0);
        }
    }
    return lengths;
}

bool insideTheFile(const programDiagnostic& d, const std::vector<std::size_t>& lengths) {
    // One column past a line's last byte names its end, as a missing ";" does.
    return d.line >= 1 && d.line <= lengths.size() && d.column >= 1 &&
           d.column <= lengths[d.line - 1] + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const std::vector<programDiagnostic> found = diagnoseProgram(contents);
    const std::vector<std::size_t> lengths = lineLengths(contents);
    for (std::size_t index = 0; index < found.size(); ++index) {
        const programDiagnostic& d = found[index];
        if (!insideTheFile(d, lengths) || d.message.empty()) {
            std::fprintf(stderr, "diagnostic %zu at %zu:%zu of %zu lines: %s\n", index, d.line,
                         d.column, lengths.size(), d.message.c_str());
            std::abort();
        }
        if (index > 0 && std::make_pair(found[index - 1].line, found[index - 1].column) >
                             std::make_pair(d.line, d.column)) {
            std::fprintf(stderr, "diagnostic %zu comes before the one ahead of it\n", index);
            std::abort();
        }
    }
    return 0;
}
