#include "grammar/grammar.h"
#include "grammar/live_text.h"
#include "grammar/rule_book.h"
#include "grammar/text_limit.h"

#include <cstring>
#include <optional>

namespace {

enum class runEnd { branchClosed, needsRules };

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
// The characters the table takes alone, written straight into the room the
// text has: the loop leaves every other character, and one that does not
// fit, to the rules.
// A text that only counts is told how many characters it would have had.
template <bool counting>
runEnd runThroughTable(const wordTable& table, liveText& text, long long& depth, bool& replaced) {
    const char* const old = text.old().data();
    const char* from = old + text.read();
    const char* const end = old + text.old().size();
    std::size_t written = text.position();
    char* at = counting ? nullptr : text.end();
    char* const room = counting ? nullptr : text.roomEnd();
    runEnd ended = runEnd::needsRules;
    for (; from < end; ++from) {
        const tableStep& step = table[static_cast<unsigned char>(*from)];
        if (!step.alone ||
            (!counting && static_cast<std::size_t>(room - at) < step.length + copiedAtOnce)) {
            break;
        }
        depth += step.depthChange;
        if (depth < 0) {
            ended = runEnd::branchClosed;
            break;
        }
        if (counting) {
            written = checkedSum(written, step.length);
        } else if (step.length == 1) {
            *at++ = *step.value;
        } else {
            // A copy of a length known to the compiler is a few stores.
            std::memcpy(at, step.value, step.length <= copiedAtOnce ? copiedAtOnce : step.length);
            at += step.length;
        }
        replaced = replaced || step.replaced;
    }
    if (!counting) {
        written = static_cast<std::size_t>(at - text.end()) + text.position();
    } else if (written == noPosition) {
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
        bool replaced = false;
        const runEnd ended = live.counts()
                                 ? runThroughTable<true>(rules.table(), live, depth, replaced)
                                 : runThroughTable<false>(rules.table(), live, depth, replaced);
        if (replaced) {
            rules.changedAt(runFrom, 0);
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
std::optional<std::size_t> measuredLength(std::string_view text, std::size_t start, int count) {
    liveText counted(text, start, liveText::counting{});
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
