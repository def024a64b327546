#include "viewer/viewer.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sstream>

bool openProgramFile(const char* path, std::ifstream& file, std::string& reason) {
    errno = 0;
    try {
        file.open(path, std::ios::in);
    } catch (const std::bad_alloc&) {
        reason = std::strerror(ENOMEM);
        return false;
    }
    if (!file.is_open()) {
        reason = std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    return true;
}

namespace {

// The one joining of lines, for files and for bytes in memory alike.
void appendLines(std::istream& file, std::string& line, std::string& buff,
                 std::vector<std::size_t>* lineStarts) {
    bool first = true;
    while (std::getline(file, buff)) {
        // A carriage return belongs to the line end only when a line feed
        // follows it; getline stops short of eof exactly then.
        if (!file.eof() && !buff.empty() && buff.back() == '\r') {
            buff.pop_back();
        }
        if (lineStarts != nullptr && !first) {
            lineStarts->push_back(line.size());
        }
        first = false;
        line += buff;
    }
}

} // namespace

bool readProgramText(std::istream& file, std::string& line, std::string& buff,
                     std::string& reason) {
    errno = 0;
    try {
        appendLines(file, line, buff, nullptr);
    } catch (const std::bad_alloc&) {
        // The text would not be whole: give its memory back at once.
        std::string().swap(line);
        std::string().swap(buff);
        reason = std::strerror(ENOMEM);
        return false;
    }
    if (file.bad() || !file.eof()) {
        // A directory opens as a stream but fails on its first read.
        reason = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool loadProgramText(const char* path, std::string& line, std::string& reason) {
    std::ifstream file;
    std::string buff;
    return openProgramFile(path, file, reason) && readProgramText(file, line, buff, reason);
}

void joinProgramLines(std::string_view bytes, std::string& line,
                      std::vector<std::size_t>* lineStarts) {
    std::istringstream stream{std::string(bytes)};
    std::string buff;
    appendLines(stream, line, buff, lineStarts);
}
