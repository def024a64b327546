// The one loop of a rewrite: the bracket depth, the first rule that matches
// at each position examined, and keeping or replacing what stands there.
//
// It runs over the text as it came; what it does with each position is up
// to its two helpers, so that the same loop measures, writes, and rewrites
// a text whose rules change under it:
//
//     finder.depthChange(c, position), .chars(c), .length(c)  for most
//                                          characters, c's depth change and the
//                                          piece it takes (see stepWords); others
//                                          are sent on to
//     const characterStep& finder.step(c)  c's depth change, and its piece
//                                          when it takes one whatever follows
//     const piece& finder.at(position, step)  what the first matching rule puts
//                                          there, given the step of its character
//     void out.put(piece)                  takes that piece
//     void out.putShort(piece)             takes one of at most padding characters
//     void out.putWord(chars, length)      takes a piece of at most eight characters
//
// It stops at `limit`, or at a "]" that takes the depth below 0 (which is
// neither examined nor rewritten). A run started at a depth that no branch
// can close goes on to `limit`, and tells the lowest depth it met, so that
// parts of a text can be run apart and joined afterwards (its finder must
// then send every "]" to the full step).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

struct runEnd {
    std::size_t stop; // the closing "]", or the first position at or past the limit
    long long depth;
    long long lowest; // met at a "]" sent to the full step
};

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString, and by every benchmark of
// bench/grammar_families_bench.cpp
// Both helpers are copied in and the output copied back: as locals whose
// address nothing holds, their state stays in registers while pieces are
// written through char pointers.
template <class finder, class output>
runEnd rewriteRun(std::string_view text, std::size_t position, std::size_t limit, long long depth,
                  finder rules, output& result) {
    output out = result;
    const char* chars = text.data();
    long long lowest = depth;
    while (position < limit) {
        // Most characters: the fewest loads and branches, as they are the
        // cost of a rewrite; two at a time, where both are plain, as either
        // one sent on takes its depth, or both, below 0.
        if (position + 1 < limit) {
            const auto first = static_cast<unsigned char>(chars[position]);
            const auto second = static_cast<unsigned char>(chars[position + 1]);
            const long long between = depth + rules.depthChange(first, position);
            const long long after = between + rules.depthChange(second, position + 1);
            if (__builtin_expect((between | after) >= 0, 1)) {
                out.putWord(rules.chars(first), rules.length(first));
                out.putWord(rules.chars(second), rules.length(second));
                position += 2;
                depth = after;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(chars[position]);
        depth += rules.depthChange(c, position);
        if (__builtin_expect(depth >= 0, 1)) {
            out.putWord(rules.chars(c), rules.length(c));
            ++position;
            continue;
        }
        const auto& step = rules.step(c);
        // Asked again rather than kept, which would cost the loop a register.
        depth += step.depthChange - rules.depthChange(c, position);
        if (step.depthChange < 0) {
            lowest = std::min(lowest, depth);
            if (depth < 0) {
                break;
            }
        }
        // Others that take a short piece of their own: as a branch, the
        // step to the next position need not wait for the tables.
        if (__builtin_expect(step.alone, 1)) {
            out.putShort(step.own);
            ++position;
            continue;
        }
        const auto& found = rules.at(position, step);
        out.put(found);
        // Short keys by branch too: a sum would make the next position wait
        // for the lookup.
        switch (found.keyLength) {
        case 1:
            position += 1;
            break;
        case 2:
            position += 2;
            break;
        case 3:
            position += 3;
            break;
        default:
            position += found.keyLength;
            break;
        }
    }
    result = out;
    return {position, depth, lowest};
}
