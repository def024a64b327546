// Rewriting with rules whose keys are settled, straight into the new text.
//
// The first stretch of a branch is written in one pass into room for the
// whole text should the branch close in it. A longer branch on a single
// processor is written on into room estimated from that stretch, and
// measured only if the estimate falls short. (Where that first room would
// pass the limit, the first stretch is measured before it is written.) Elsewhere it is measured and
// written in parts on several threads (parallel_rewrite.cpp). The new text is never filled before
// it is written, so each thread faults in its own pages.
//
//     std::optional<std::string> grown = rewriteSettled(text, start, rules, limit);
//
// Nothing when the branch takes a rule whose value is not settled: the text
// must then be rewritten by rewriteLive. Throws rewriteTooLong past `limit`
// (before memory past it is asked for) and std::bad_alloc.
#pragma once

#include "grammar/rewrite_loop.h"
#include "grammar/rule_pieces.h"

#include <optional>
#include <string>
#include <string_view>

struct measuredRun {
    runEnd end;
    std::size_t length; // of what the characters before end.stop become; saturated
    bool needsLookUp;   // a rule whose value is not settled matched, and the
                        // run ended there: the rest is worth nothing
};

// A depth that no branch can close: each part is measured on its own, and
// whether the branch closes in it is settled afterwards.
inline constexpr long long openDepth = 1LL << 40;

measuredRun measureRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                       std::size_t limit, long long depth);

struct writtenRun {
    runEnd end;
    char* at; // the end of what was written
};

// Writes what the characters from `from` become, up to `limit` or the "]"
// that closes the branch, writing nothing at or after `room`.
writtenRun writeRun(const rulePieces& pieces, std::string_view text, std::size_t from,
                    std::size_t limit, long long depth, char* at, const char* room);

std::optional<std::string> rewriteSettled(std::string_view text, std::size_t start,
                                          const settledRules& rules, std::size_t limit);
