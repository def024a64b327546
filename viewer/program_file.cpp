#include "viewer/viewer.h"

#include <cerrno>
#include <cstring>
#include <new>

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

std::string_view withoutLineEnd(std::string_view line, bool endedByLineFeed) {
    // A carriage return belongs to the line end only when a line feed
    // follows it.
    if (endedByLineFeed && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

void forEachProgramLine(std::string_view bytes, const std::function<void(std::string_view)>& each) {
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) {
            each(withoutLineEnd(bytes.substr(from), false));
            return;
        }
        each(withoutLineEnd(bytes.substr(from, end - from), true));
        from = end + 1;
    }
}

bool readProgramText(std::istream& file, std::string& line, std::string& buff,
                     std::string& reason) {
    errno = 0;
    try {
        // getline stops short of eof exactly when a line feed ended the line.
        while (std::getline(file, buff)) {
            line += withoutLineEnd(buff, !file.eof());
        }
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

void joinProgramLines(std::string_view bytes, std::string& line) {
    forEachProgramLine(bytes, [&](std::string_view piece) { line += piece; });
}
