// The rules of a rewrite that the text before its start decides.
//
// Nothing before the start of a rewrite ever changes, so every lookup whose
// walk finds all it searches for there gives the same key or value at every
// position. The others must be made on the text as it is being rewritten;
// settleRules says where those walks stand when they leave the settled part,
// so that they can go on from there instead of from the beginning.
//
//     settledRules rules = settleRules(text, start, ruleCount(text));
//     if (!rules.liveKeys) ... every key is known; a value may still not be.
#pragma once

#include "grammar/rule_walk.h"

#include <optional>
#include <string_view>
#include <vector>

struct settledRule {
    int index;
    std::string_view key; // never empty: an empty key never matches
    std::string_view value;
    // False: the value must be looked up in the text as it stands when the
    // key matches.
    bool valueSettled;
};

// Where a walk stands at the last rule index the settled part decides, or
// nothing when not even its first steps are decided there.
struct walkResume {
    std::optional<walkPlace> place;
    int reached = 0;
};

struct settledRules {
    // The rules whose keys are settled, in index order. When the key walk
    // meets "end", the list ends with that index and the key "end": later
    // indices give "end" too, and can never win over it.
    std::vector<settledRule> rules;
    // Keys from `keys.reached` on are read from the text being rewritten.
    bool liveKeys = false;
    walkResume keys;
    walkResume values;
};

// Views point into `text` before `start`, or at "end".
settledRules settleRules(std::string_view text, std::size_t start, int count);
