// rewriteBranch with the length limit given, so that the limit can be
// tested small. Throws rewriteTooLong past it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit);
