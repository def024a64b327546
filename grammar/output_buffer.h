// The string that a large rewrite writes its result into.
#pragma once

#include <cstddef>
#include <string>

// A string of `length` characters whose contents are about to be written.
// Large ones are backed by huge pages where the system offers them: a new
// text of hundreds of megabytes otherwise spends most of its time in page
// faults.
std::string outputOfLength(std::size_t length);
