// Arbitrary bytes as a program file: loading must give the bytes with every
// line feed, and every carriage return directly before one, taken out.
#include "tests/support/line_ends.h"
#include "viewer/viewer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFile() {
    static const std::string path = "/tmp/sprout-fuzz-loading-" + std::to_string(getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) {
            std::abort();
        }
    }
    std::string line;
    std::string reason;
    if (!loadProgramText(scratchFile().c_str(), line, reason)) {
        std::fprintf(stderr, "loading failed: %s\n", reason.c_str());
        std::abort();
    }
    if (line != withoutLineEnds(bytes)) {
        std::fprintf(stderr, "loaded %zu bytes, expected %zu\n", line.size(),
                     withoutLineEnds(bytes).size());
        std::abort();
    }
    return 0;
}
