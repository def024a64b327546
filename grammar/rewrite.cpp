#include "grammar/grammar.h"
#include "grammar/live_text.h"
#include "grammar/rule_book.h"
#include "grammar/text_limit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

enum class runEnd { branchClosed, needsRules };

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
// The characters the table takes alone, written straight into the room the
// text has: the loop leaves every other character, and one that does not
// fit, to the rules.
// Keys here are short and begin with the character at `from`.
bool standsAt(std::string_view key, const char* from, const char* end) {
    if (key.size() > static_cast<std::size_t>(end - from)) {
        return false;
    }
    for (std::size_t i = 1; i < key.size(); ++i) {
        if (from[i] != key[i]) {
            return false;
        }
    }
    return true;
}

// Which of the step's keys stands at `from`: one of its own, or past
// them, the automaton's answer; noPosition for none, and nothing when the
// automaton's answers do not reach there.
[[gnu::always_inline]] inline std::optional<std::size_t>
longerKey(const tableStep& step, const ruleBook::answers& automaton, std::ptrdiff_t position,
          const char* from, const char* end) {
    for (std::size_t i = 0; i < step.count; ++i) {
        if (standsAt(step.rules[i].key, from, end)) {
            return i;
        }
    }
    if (!step.asksAutomaton) {
        return noPosition;
    }
    const std::size_t at = static_cast<std::size_t>(position) - automaton.from;
    if (at >= automaton.count) {
        return std::nullopt;
    }
    const int rule = automaton.first[at];
    return rule < 0 ? noPosition : step.count + static_cast<std::size_t>(rule);
}

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString, BM_wholeGeneration
// The plain characters from `from` on, as far as the room surely holds
// them: a load and a store each. Stops before the first other character,
// and before a "]" that closes the branch, for the table to see to.
template <bool wide>
const char* runPlain(const plainTable& plain, const std::array<bool, 256>& copied, const char* from,
                     const char* end, char*& at, char* room, long long& depth) {
    // One short of the end, so that the character after each is there to
    // be read; the last one is the table's.
    const auto fits = static_cast<std::size_t>(room - at) / (2 * plainWidth);
    const char* const stop = from + std::min(static_cast<std::size_t>(end - from) - 1, fits);
    char* out = at;
    long long level = depth;
    for (; from < stop; ++from) {
        // A run of characters kept as they are, one store each.
        while (copied[static_cast<unsigned char>(*from)]) {
            *out++ = *from++;
            if (from == stop) {
                at = out;
                depth = level;
                return from;
            }
        }
        const plainStep& step = plain[static_cast<unsigned char>(*from)];
        const long long next = level + step.depthChange;
        if (next < 0) {
            break;
        }
        level = next;
        const char* value = step.value;
        std::size_t length = step.length;
        // `second` is -1 where no key of two characters begins here.
        if (static_cast<unsigned char>(from[1]) == step.second) {
            value = step.pair;
            length = step.pairLength;
            ++from;
        }
        std::memcpy(out, value, plainWidth);
        if (wide) {
            std::memcpy(out + plainWidth, value + plainWidth, plainWidth);
        }
        out += length;
    }
    at = out;
    depth = level;
    return from;
}

// The same for the characters kept where no key compared one by one begins
// with them: one character each.
const char* runKept(const std::array<long long, 256>& kept, const std::array<bool, 256>& compared,
                    const char* from, const char* end, char*& at, char* room, long long& depth) {
    const char* const stop =
        from + std::min(static_cast<std::size_t>(end - from), static_cast<std::size_t>(room - at));
    char* out = at;
    long long level = depth;
    for (; from < stop; ++from) {
        const auto c = static_cast<unsigned char>(*from);
        const long long next = level + kept[c];
        if (next < 0 || compared[c]) {
            break;
        }
        level = next;
        *out++ = *from;
    }
    at = out;
    depth = level;
    return from;
}

// guarded by bench/grammar_families_bench.cpp: BM_keyReachingPastThePosition
// Whether no key compared one by one can stand at `from`, each differing
// there from what is known of it: a key that begins with every character of
// the string otherwise sends each through the rules.
bool noComparedKeyAt(const ruleBook::comparedKeys& compared, const char* from, const char* end) {
    if (!compared.few) {
        return false;
    }
    for (const std::string& known : compared.known) {
        if (known.size() <= static_cast<std::size_t>(end - from) &&
            std::memcmp(known.data(), from, known.size()) == 0) {
            return false;
        }
    }
    return true;
}

// A value that brings a "{", "}", ":" or ";" that no walk looked for and
// missed changes no rule, but a text that only counts must list where they
// stand: it is written through the text, out of the table loop.
[[gnu::noinline]] std::size_t writeListed(liveText& text, std::size_t written, std::ptrdiff_t read,
                                          std::size_t keyLength, const tableRule& rule) {
    text.wrote(written, static_cast<std::size_t>(read));
    text.replace(keyLength, std::string_view(rule.value, rule.length));
    return text.position();
}

// What a run changed: whether it replaced a key, and the structuralBit of
// each character the values brought.
struct runChanges {
    bool replaced = false;
    unsigned brought = 0;
};

// A text that only counts is told how many characters it would have had.
// The plain steps are taken only where no key is compared one by one.
template <bool counting>
runEnd runThroughTable(const wordTable& table, const plainTable& plain,
                       const std::array<bool, 256>& copied, bool wide,
                       const std::array<long long, 256>& kept,
                       const ruleBook::comparedKeys* compared, ruleBook::answers automaton,
                       liveText& text, long long& depthSoFar, runChanges& changes) {
    // Kept apart from what the loop writes through `at`, which may alias it.
    long long depth = depthSoFar;
    const char* const old = text.old().data();
    const char* from = old + text.read();
    const char* const end = old + text.old().size();
    std::size_t written = text.position();
    char* at = counting ? nullptr : text.end();
    char* const room = counting ? nullptr : text.roomEnd();
    runEnd ended = runEnd::needsRules;
    // guarded by bench/grammar_bench.cpp: BM_rewriteWholeString (8 rules)
    // Kept in locals that the loop's stores cannot change.
    bool replaced = false;
    unsigned brought = 0;
    while (from < end) {
        if (!counting && compared == nullptr) {
            const char* const plainFrom = from;
            from = wide ? runPlain<true>(plain, copied, from, end, at, room, depth)
                        : runPlain<false>(plain, copied, from, end, at, room, depth);
            replaced = replaced || from != plainFrom;
        } else if (!counting) {
            from = runKept(kept, compared->firsts, from, end, at, room, depth);
        }
        if (from == end) {
            break;
        }
        const tableStep& step = table[static_cast<unsigned char>(*from)];
        const tableRule* taken = &step.otherwise;
        // One character, unless a longer key is taken: known without a load.
        std::size_t keyLength = 1;
        if (step.looksFurther) {
            const std::optional<std::size_t> found =
                longerKey(step, automaton, from - old, from, end);
            if (!found) {
                break;
            }
            if (*found != noPosition) {
                taken = *found < step.count ? &step.rules[*found]
                                            : &automaton.rules[*found - step.count];
                keyLength = taken->key.size();
            }
        }
        if (!taken->alone) {
            // Kept where no key compared one by one begins with it.
            const bool kept = taken == &step.otherwise && step.keptUnlessCompared &&
                              compared != nullptr &&
                              (!compared->firsts[static_cast<unsigned char>(*from)] ||
                               noComparedKeyAt(*compared, from, end));
            if (!kept) {
                break;
            }
        }
        const std::size_t length = taken->length;
        if (!counting && static_cast<std::size_t>(room - at) < length + copiedAtOnce) {
            break;
        }
        depth += step.depthChange;
        if (depth < 0) {
            ended = runEnd::branchClosed;
            break;
        }
        brought |= taken->brings;
        if (counting && taken->brings != 0) {
            written = writeListed(text, written, from - old, keyLength, *taken);
            from += keyLength;
            compared = nullptr;
            replaced = true;
            continue;
        }
        if (counting) {
            written = checkedSum(written, length);
        } else if (length == 1) {
            *at++ = *taken->value;
        } else {
            // Short values are copied copiedAtOnce characters at a time, the
            // rest landing in the room past them.
            if (length <= copiedAtOnce) {
                std::memcpy(at, taken->value, copiedAtOnce);
            } else {
                std::memcpy(at, taken->value, length);
            }
            at += length;
        }
        from += keyLength;
        // What the keys compared one by one begin with may change with the text.
        if (taken->replaces) {
            compared = nullptr;
            replaced = true;
        }
    }
    if (!counting) {
        written = static_cast<std::size_t>(at - text.end()) + text.position();
    }
    depthSoFar = depth;
    changes = {replaced, brought};
    if (written == noPosition) {
        throw rewriteTooLong(noPosition, noPosition - 1);
    }
    text.wrote(written, static_cast<std::size_t>(from - old));
    return ended;
}

// The one loop: at each position the depth, then the first rule whose key
// stands there, then the key kept or replaced by its value.
void rewriteFromPosition(liveText& live, int count) {
    ruleBook rules(live, count);
    long long depth = 0;
    while (!live.atEnd()) {
        const std::size_t runFrom = live.position();
        const wordTable& table = rules.table();
        const plainTable& plain = rules.plainSteps();
        const bool wide = rules.plainIsWide();
        const ruleBook::comparedKeys* compared = rules.compared();
        const ruleBook::answers answers = rules.automatonAnswers();
        runChanges changes;
        const runEnd ended =
            live.counts()
                ? runThroughTable<true>(table, plain, rules.copiedSteps(), wide, rules.keptSteps(),
                                        compared, answers, live, depth, changes)
                : runThroughTable<false>(table, plain, rules.copiedSteps(), wide, rules.keptSteps(),
                                         compared, answers, live, depth, changes);
        // The rules that read what a replacement went over are walked again
        // (an empty value leaves the position where it was); characters kept
        // as they are change nothing they read.
        if (changes.replaced) {
            rules.changedAt(runFrom, changes.brought);
        }
        if (ended == runEnd::branchClosed || live.atEnd()) {
            break;
        }
        const char here = live.here();
        depth += here == '[' ? 1 : here == ']' ? -1 : 0;
        if (depth < 0) {
            break;
        }
        const ruleBook::match matched = rules.firstMatch();
        if (matched.rule < 0) {
            live.keep(1);
            continue;
        }
        const std::size_t at = live.position();
        const liveText::change change = rules.replace(live, matched);
        if (change.changed) {
            rules.changedAt(at, change.brought);
        }
    }
}

// The length of the new text, found by counting; nothing when counting
// alone cannot tell it, and the largest size_t when it does not fit one.
std::optional<std::size_t> measuredLength(std::string_view text, std::size_t start, int count,
                                          std::size_t limit) {
    liveText counted(text, start, liveText::counting{}, limit);
    try {
        rewriteFromPosition(counted, count);
    } catch (const liveText::unreadable&) {
        return std::nullopt;
    } catch (const rewriteTooLong&) {
        return noPosition;
    }
    return checkedSum(counted.position(), text.size() - counted.read());
}

} // namespace

std::string rewriteBranch(std::string_view text, std::size_t start) {
    return rewriteBranchWithin(text, start, longestRewrite());
}

std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit) {
    // Nothing up to and including the first "}" is ever rewritten.
    const std::size_t first = text.find('}') + 1;
    const std::size_t position = start < first ? first : start;
    if (position >= text.size()) {
        return std::string(text);
    }
    const int count = ruleCount(text);
    if (count <= 0) {
        return std::string(text);
    }
    liveText live(text, position, limit, measuredLength, count);
    rewriteFromPosition(live, count);
    return std::move(live).finish();
}
