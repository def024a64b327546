// The one loop of a rewrite: the bracket depth, the first rule that matches
// at each position examined, and keeping or replacing what stands there.
//
// It runs over the text as it came; what it does with each position is up
// to its two helpers, so that the same loop measures, writes, and rewrites
// a text whose rules change under it:
//
//     finder::fourAtOnce                   whether most characters are so plain
//                                          that four are taken at once
//     finder.depthChange(c, position), .chars(c), .length(c)  for most
//                                          characters, c's depth change and the
//                                          piece it takes (see stepWords); others
//                                          are sent on to
//     const characterStep& finder.step(c)  c's depth change, and its piece
//                                          when it takes one whatever follows,
//                                          or the two it takes by the next
//                                          character
//     const piece& finder.at(position, step)  what the first matching rule puts
//                                          there, given the step of its character
//     void out.put(piece)                  takes that piece
//     void out.putShort(piece)             takes one of at most padding characters
//     void out.putWord(chars, length)      takes a piece of at most eight characters
//     void out.putFour(chars..., lengths...)  where it has one, takes four such
//     bool out.stopped()                   where it has one, ends the run early
//
// A finder may also read sixteen characters at once, for an output with
// putFour, in a run that is not open (see sixteen_at_once.h):
//
//     finder::sixteenAtOnce, finder.sixteenUsable()  whether it can, here
//     sixteenChars finder.sixteen(position, depth)   the word of each, or which
//                                          of them must take the long way (or a
//                                          keptSixteen, whose words are empty)
//     finder.word(index), .wordLength(index)  a word the block names
//
// It stops at `limit`, or at a "]" that takes the depth below 0 (which is
// neither examined nor rewritten). A run that is `open`, started at a depth
// that no branch can close, goes on to `limit`, and tells the lowest depth
// it met, so that parts of a text can be run apart and joined afterwards.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

// Whether a finder reads sixteen characters at once (see sixteen_at_once.h).
template <class finder, class = void> struct readsSixteen : std::false_type {};
template <class finder>
struct readsSixteen<finder, std::enable_if_t<finder::sixteenAtOnce>> : std::true_type {};

// Whether an output ends the run once it has taken a piece whose value
// must be looked up, as a measure that is then thrown away.
template <class output, class = void> struct stopsAtLookUp : std::false_type {};
template <class output>
struct stopsAtLookUp<output, std::void_t<decltype(&output::stopped)>> : std::true_type {};

// Whether an output has putFour.
template <class output, class = void> struct takesFour : std::false_type {};
template <class output>
struct takesFour<output, std::void_t<decltype(&output::putFour)>> : std::true_type {};

// Inlined by force: as a call, the output's state would go through memory.
template <int first, class output, class finder, class block>
[[gnu::always_inline]] inline void putFourOf(output& out, const finder& rules, const block& chars) {
    const unsigned i0 = chars.template index<first>();
    const unsigned i1 = chars.template index<first + 1>();
    const unsigned i2 = chars.template index<first + 2>();
    const unsigned i3 = chars.template index<first + 3>();
    out.putFour(rules.word(i0), rules.word(i1), rules.word(i2), rules.word(i3),
                rules.wordLength(i0), rules.wordLength(i1), rules.wordLength(i2),
                rules.wordLength(i3));
}

template <class output, class finder, class block>
[[gnu::always_inline]] inline void putSixteen(output& out, const finder& rules,
                                              const block& chars) {
    putFourOf<0>(out, rules, chars);
    putFourOf<4>(out, rules, chars);
    putFourOf<8>(out, rules, chars);
    putFourOf<12>(out, rules, chars);
}

struct runEnd {
    std::size_t stop; // the closing "]", or the first position at or past the limit
    long long depth;
    long long lowest; // of an open run
};

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString, and by every benchmark of
// bench/grammar_families_bench.cpp
// Both helpers are copied in and the output copied back: as locals whose
// address nothing holds, their state stays in registers while pieces are
// written through char pointers.
template <bool open = false, class finder, class output>
runEnd rewriteRun(std::string_view text, std::size_t position, std::size_t limit, long long depth,
                  finder rules, output& result) {
    output out = result;
    const char* chars = text.data();
    long long lowest = depth;
    // Where sixteen characters at once may be tried next: past the one that
    // last sent them the long way, and further each time they fail again,
    // as where characters are often sent on, reading them costs more than
    // it saves.
    constexpr bool sixteenAtOnce = readsSixteen<finder>::value && takesFour<output>::value && !open;
    std::size_t sixteenFrom = position;
    std::size_t sixteenAfterFailing = 0;
    // The last position at which sixteen characters, and the one after them, are read.
    std::size_t lastSixteen = 0;
    if constexpr (sixteenAtOnce) {
        if (!rules.sixteenUsable() || limit < 16 || text.size() < 17) {
            sixteenFrom = static_cast<std::size_t>(-1);
        } else {
            lastSixteen = std::min(limit - 16, text.size() - 17);
        }
    }
    while (position < limit) {
        // One compare for each character that is not in a block: past the
        // last place a block fits, none is tried again.
        if constexpr (sixteenAtOnce) {
            if (position >= sixteenFrom) {
                while (position <= lastSixteen) {
                    const auto block = rules.sixteen(position, depth);
                    if (block.fails != 0) {
                        sixteenFrom = position +
                                      static_cast<std::size_t>(__builtin_ctz(block.fails)) + 1 +
                                      sixteenAfterFailing;
                        sixteenAfterFailing =
                            std::min<std::size_t>(2 * sixteenAfterFailing + 16, 4096);
                        break;
                    }
                    sixteenAfterFailing = 0;
                    putSixteen(out, rules, block);
                    position += 16 + std::size_t{block.carry};
                    depth = block.depthAfter;
                }
                if (position > lastSixteen) {
                    sixteenFrom = static_cast<std::size_t>(-1);
                }
                if (position >= limit) {
                    break;
                }
            }
        }
        // Most characters: the fewest loads and branches, as they are the
        // cost of a rewrite; four at a time, where all are plain, as any one
        // sent on takes its depth, or all that follow, below 0.
        unsigned char c;
        if (finder::fourAtOnce && limit - position >= 4) {
            const auto c0 = static_cast<unsigned char>(chars[position]);
            const auto c1 = static_cast<unsigned char>(chars[position + 1]);
            const auto c2 = static_cast<unsigned char>(chars[position + 2]);
            const auto c3 = static_cast<unsigned char>(chars[position + 3]);
            const long long d1 = depth + rules.depthChange(c0, position);
            const long long d2 = d1 + rules.depthChange(c1, position + 1);
            const long long d3 = d2 + rules.depthChange(c2, position + 2);
            const long long d4 = d3 + rules.depthChange(c3, position + 3);
            if (__builtin_expect((d1 | d2 | d3 | d4) >= 0, 1)) {
                if constexpr (takesFour<output>::value) {
                    out.putFour(rules.chars(c0), rules.chars(c1), rules.chars(c2), rules.chars(c3),
                                rules.length(c0), rules.length(c1), rules.length(c2),
                                rules.length(c3));
                } else {
                    out.putWord(rules.chars(c0), rules.length(c0));
                    out.putWord(rules.chars(c1), rules.length(c1));
                    out.putWord(rules.chars(c2), rules.length(c2));
                    out.putWord(rules.chars(c3), rules.length(c3));
                }
                position += 4;
                depth = d4;
                if constexpr (open) {
                    // A "]" is plain there, as no branch can close.
                    lowest = std::min(lowest, std::min(std::min(d1, d2), std::min(d3, d4)));
                }
                continue;
            }
            // One of them is sent on: those before it are taken one by one.
            for (;;) {
                c = static_cast<unsigned char>(chars[position]);
                depth += rules.depthChange(c, position);
                if (depth < 0) {
                    break;
                }
                if constexpr (open) {
                    lowest = std::min(lowest, depth);
                }
                out.putWord(rules.chars(c), rules.length(c));
                ++position;
            }
        } else {
            c = static_cast<unsigned char>(chars[position]);
            depth += rules.depthChange(c, position);
            if (__builtin_expect(depth >= 0, 1)) {
                if constexpr (open) {
                    lowest = std::min(lowest, depth);
                }
                out.putWord(rules.chars(c), rules.length(c));
                ++position;
                continue;
            }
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
            if constexpr (stopsAtLookUp<output>::value) {
                if (out.stopped()) {
                    break;
                }
            }
            continue;
        }
        // A key of two characters by a sum: which piece it takes varies
        // more often than a branch can foresee.
        if (step.twoCharacterKey) {
            const bool taken =
                text.size() - position >= 2 && chars[position + 1] == char(step.secondCharacter);
            out.putShort(taken ? *step.taken : step.own);
            position += 1 + std::size_t{taken};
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
        if constexpr (stopsAtLookUp<output>::value) {
            if (out.stopped()) {
                break;
            }
        }
    }
    result = out;
    return {position, depth, lowest};
}
