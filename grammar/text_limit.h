// How long a rewritten text may grow, and lengths that cannot wrap.
//
// Past the limit the new text "cannot be had": the rewrite throws
// rewriteTooLong and the caller keeps its text. Linux grants more memory than
// it has and kills the process once the pages are touched, so waiting for
// the allocator to refuse is not enough. Every length of a new text is
// summed with checkedSum, so that on a 32-bit size_t a sum that wraps is
// refused like one past the limit instead of sizing a short buffer.
#pragma once

#include "grammar/grammar.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

// A quarter of the machine's memory: the old text, the new one and the
// viewer's own needs must all fit.
std::size_t longestRewrite();

// rewriteBranch with the limit given, so that it can be tested small.
std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit);

// a + b, or the largest value of the type when the sum does not fit it.
template <class count> count checkedSum(count a, count b) {
    static_assert(std::is_unsigned_v<count>);
    count sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<count>::max() : sum;
}

template <class count> count checkedSum(count a, count b, count c) {
    return checkedSum(checkedSum(a, b), c);
}

// Throws rewriteTooLong when a text of `length` characters is past `limit`.
// A saturated length (the largest size_t) is always past it.
inline void refuseLongerThan(std::size_t limit, std::size_t length) {
    if (length > limit || length == std::numeric_limits<std::size_t>::max()) {
        throw rewriteTooLong(length, limit);
    }
}
