// The parts of a long branch, measured and written on several threads.
//
// A part starts on a character that no key holds after its first one, so no
// match runs across its start and every part can be run on its own. The
// number of threads is at most that of the processors the process may run
// on; where threads cannot be started, their parts run on the caller's.
#pragma once

#include "grammar/rule_pieces.h"
#include "grammar/settled_rules.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

struct branchPart {
    std::size_t from;
    std::size_t stop;
    std::size_t offset; // of its new text in that of the branch
};

struct measuredBranch {
    std::vector<branchPart> parts;
    std::size_t length; // of the new text of the branch; saturated
    bool needsLookUp;
};

// How many parts a run over `length` characters is worth splitting into: 1
// for short ones, where starting threads costs more than it saves.
std::size_t partsFor(std::size_t length);

// Measures the branch from `from` at `depth` to the end of the text or to
// the "]" that closes it, in `count` parts.
measuredBranch measureInParts(const rulePieces& pieces, const std::vector<settledRule>& rules,
                              std::string_view text, std::size_t from, long long depth,
                              std::size_t count);

// Runs work(0) ... work(count - 1), each exactly once, and returns when all
// are done.
void runParts(std::size_t count, const std::function<void(std::size_t)>& work);
