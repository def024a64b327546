// Loading the program text: the lines of a file joined with nothing between.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <string_view>

// Opens `path` for reading; on failure `reason` says why (from strerror).
bool openProgramFile(const char* path, std::ifstream& file, std::string& reason);

// Appends every line of `file` to `line` without its line end ("\n" or
// "\r\n"), using `buff` for one line at a time. A last line without a line
// end counts once. Returns false, with `reason` set, when reading fails or
// the text does not fit in memory (which empties `line`).
bool readProgramText(std::istream& file, std::string& line, std::string& buff, std::string& reason);

// Both steps, for callers that need no stream afterwards.
bool loadProgramText(const char* path, std::string& line, std::string& reason);

// The same joining over bytes already in memory, such as a page's editor or a
// dropped file. Reading memory cannot fail.
void joinProgramLines(std::string_view bytes, std::string& line);
