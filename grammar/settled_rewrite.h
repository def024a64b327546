// Rewriting with rules whose keys are settled: one pass over the branch to
// size the new text, and one to write it into a string of that size. Long
// branches are cut into parts that are measured and written on several
// threads at once (parallel_rewrite.cpp).
//
//     std::optional<std::string> grown = rewriteSettled(text, start, rules, limit);
//
// Nothing when the branch takes a rule whose value is not settled: the text
// must then be rewritten by rewriteLive. Throws rewriteTooLong past `limit`
// (before the new text is allocated) and std::bad_alloc.
#pragma once

#include "grammar/rewrite_loop.h"
#include "grammar/rule_pieces.h"

#include <optional>
#include <string>
#include <string_view>

struct measuredRun {
    runEnd end;
    std::size_t length; // of what the characters before end.stop become; saturated
    bool needsLookUp;   // a rule whose value is not settled matched
};

// A depth that no branch can close: each part is measured on its own, and
// whether the branch closes in it is settled afterwards.
inline constexpr long long openDepth = 1LL << 40;

measuredRun measureRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                       std::size_t limit, long long depth);

// Writes what the characters from `from` to `stop` become, writing nothing
// at or after `room`, and gives the end of what it wrote.
char* writeRun(const rulePieces& pieces, std::string_view text, std::size_t from, std::size_t stop,
               char* at, const char* room);

std::optional<std::string> rewriteSettled(std::string_view text, std::size_t start,
                                          const settledRules& rules, std::size_t limit);
