// The findings that need every key against the others: rules that an earlier
// key beats, and keys that stand nowhere. The keys are looked up in batches,
// each within a bound of about the text's own size, so that a check of a
// big file takes a few bytes a byte of it, whatever its keys are.
#pragma once

#include "diagnostics/findings.h"
#include "diagnostics/program_layout.h"

#include <cstddef>
#include <string_view>

// `text` holds `count` readable rules from `from` to `to`; `drawn` is the
// string, and keys are looked for in it and in the values only when
// `unusedMatters`.
void checkKeys(std::string_view text, std::size_t from, std::size_t to, std::size_t count,
               std::string_view drawn, bool unusedMatters, findings& out);

// The same with batches of at most `budget` bytes of lookups, but at least
// one key each, so that tests can make many of them from a few rules.
void checkKeysWithin(std::size_t budget, std::string_view text, std::size_t from, std::size_t to,
                     std::size_t count, std::string_view drawn, bool unusedMatters, findings& out);

// Whether `pattern`, not empty, stands in `text`, in time linear in both.
bool containsText(std::string_view text, std::string_view pattern);
