// How long a rewritten text may grow. Past the limit the new text "cannot be
// had": the rewrite throws std::bad_alloc and the caller keeps its text.
// Linux grants more memory than it has and kills the process once the pages
// are touched, so waiting for the allocator to refuse is not enough.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A quarter of the machine's memory: the old text, the new one and the
// viewer's own needs must all fit.
std::size_t longestRewrite();

// Throws std::bad_alloc when a text of `length` characters is past `limit`.
void refuseLongerThan(std::size_t limit, std::size_t length);

// rewriteBranch with the limit given, so that it can be tested small.
std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit);
