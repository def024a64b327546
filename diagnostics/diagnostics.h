// Likely mistakes in a program file, found without drawing or rewriting it.
//
//   for (const programDiagnostic& d : diagnoseProgram(contents))
//       out << formatDiagnostic("plant.txt", d) << '\n';   // plant.txt:2:5: ...
//
// `contents` is the file as stored, line ends included; the lines are joined
// the way the viewer joins them, and every position is given as a line and a
// column of the file (both from 1, columns in bytes). Any bytes give a list,
// empty when there is nothing to say; only memory can run out (std::bad_alloc),
// and the work grows with the size of the file, however many rules it holds.
// Besides the messages, it takes a few bytes for each byte of the file.
// Each message says what the viewer does with the text, not what the writer
// may have meant.
// Pure C++: no SDL, no files, no output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct programDiagnostic {
    std::size_t line;
    std::size_t column;
    std::string message;
};

// In the order of their positions in the file.
std::vector<programDiagnostic> diagnoseProgram(std::string_view contents);

// "NAME:LINE:COLUMN: message", without a line end.
std::string formatDiagnostic(std::string_view name, const programDiagnostic& diagnostic);
