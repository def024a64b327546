/*
 * Checks a program text for mistakes in its braces, rules and string, and turns the findings into
 * messages with a line and column. diagnoseProgram joins the lines into one text, lays it out
 * once, and hands that layout and one collector of findings to the checks. checkShapes has to run
 * before the checks of rules and textbook symbols, because it yields the range of rules that they
 * may read. Findings carry indices into the joined text until the end, when these are mapped back
 * to places in the file.
 */
#include "diagnostics/diagnostics.h"

#include "diagnostics/findings.h"
#include "diagnostics/joined_lines.h"
#include "diagnostics/key_checks.h"
#include "diagnostics/program_layout.h"

namespace {

bool draws(std::string_view text) {
    return text.find_first_of("ao") != nowhere;
}

// "a -> b", "a = b" or "a → b": the usual ways of writing a rule elsewhere.
std::string arrowHint(std::string_view rule) {
    // The arrows are tried in this order, whatever their places in the rule. In "a -> b" the arrow
    // is at 2, which leaves "a " and " b"; trimmed, they give the hint "a:b".
    for (std::string_view arrow : {"->", "\xe2\x86\x92", "="}) {
        const std::size_t at = rule.find(arrow);
        if (at == nowhere) {
            continue;
        }
        std::string key(rule.substr(0, at));
        std::string value(rule.substr(at + arrow.size()));
        // For a blank key the search gives npos, and npos + 1 wraps to 0, so the whole key is
        // erased.
        key.erase(key.find_last_not_of(" \t") + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        return "; write it " + quoted(key + ":" + value);
    }
    return "";
}

// The order of the cases matters: the first three settle every text that lacks a brace, so the
// comparison of the two positions only sees real ones.
void checkBraces(std::string_view text, const programLayout& layout, findings& out) {
    if (layout.open == nowhere && layout.close == nowhere) {
        out.tell(kind::beforeRules, 0,
                 "no rules block: without \"{\" and \"}\" the rules are drawn with the "
                 "string, and a click on them rewrites the rules themselves");
    } else if (layout.open == nowhere) {
        out.tell(kind::beforeRules, layout.close,
                 "\"}\" has no \"{\" before it: the rules in front of it "
                 "are drawn as part of the string");
    } else if (layout.close == nowhere) {
        out.tell(kind::beforeRules, layout.open,
                 "\"{\" is never closed by \"}\": nothing from here on is "
                 "drawn");
    } else if (layout.close < layout.open) {
        out.tell(kind::beforeRules, layout.close,
                 "the first \"}\" comes before the first \"{\": a click can "
                 "rewrite the rules themselves");
    } else {
        // Even after a well-formed block a second "{" can cut the string short: in "{a:b;}a{b" the
        // one at 7 has no "}" behind it.
        const std::size_t later = text.find('{', layout.stringStart);
        if (later != nowhere && text.find('}', later) == nowhere) {
            out.tell(kind::beforeRules, later,
                     "\"{\" is never closed by \"}\": nothing from here on is "
                     "drawn");
        }
    }
}

// Returns false once a rule is written so that the lookups misread the rest.
bool checkShape(const writtenRule& rule, bool semicolonAfterBlock, findings& out) {
    if (rule.text.empty()) {
        out.tell(kind::beforeRules, rule.start,
                 "\";\" with no rule before it: the rules from here on are "
                 "misread");
        return false;
    }
    // Tested before the lone missing ":", so that a rule lacking both marks gets one finding, with
    // the ":" mentioned in its tail.
    if (!rule.closed) {
        const std::string tail = rule.colon == nowhere ? ", nor \":\"" : "";
        const std::string effect =
            semicolonAfterBlock ? "its value runs on past \"}\"" : "it is never applied";
        out.tell(kind::beforeRules, rule.start,
                 "rule " + quoted(rule.text) + " has no \";\"" + tail + ": " + effect +
                     arrowHint(rule.text));
        return false;
    }
    if (rule.colon == nowhere) {
        out.tell(kind::beforeRules, rule.start,
                 "rule " + quoted(rule.text) + " has no \":\": the rules from here on are misread" +
                     arrowHint(rule.text));
        return false;
    }
    // Reported, yet not a reason to stop: the rule still has its ":" and ";", so the rules after
    // it are read as written.
    if (rule.colon == 0) {
        out.add(kind::emptyKey, rule.start, [&] {
            return "rule " + quoted(rule.text) + " has an empty key: it never applies";
        });
    }
    return true;
}

// The rules that the lookups read as written: they run from the first rule
// up to the first misread one.
struct readableRules {
    // The range is half-open: `to` is the start of the first misread rule, or the end of the rules
    // when all are readable. `count` includes rules with an empty key.
    std::size_t from;
    std::size_t to;
    std::size_t count;
};

readableRules checkShapes(std::string_view text, const programLayout& layout, findings& out) {
    // Chooses the effect told for an unclosed rule: with a ";" after the block its value runs on
    // to that one, otherwise the rule never applies.
    const bool semicolonAfterBlock =
        layout.hasBlock() && text.find(';', layout.stringStart) != nowhere;
    readableRules readable{layout.rulesFrom, layout.rulesTo, 0};
    ruleReader rules(text, layout.rulesFrom, layout.rulesTo);
    writtenRule rule;
    while (rules.next(rule)) {
        if (!checkShape(rule, semicolonAfterBlock, out)) {
            // In "{a:b;c;d:e;}" the rule "c" at 5 has no ":", so `to` becomes 5, `count` stays 1
            // and "d:e" is not looked at.
            readable.to = rule.start;
            break;
        }
        ++readable.count;
    }
    return readable;
}

// What a rule's own key and value tell, without the other rules.
void checkRule(const writtenRule& rule, const programLayout& layout, findings& out) {
    const std::string_view key = rule.key();
    // checkShape has already reported the empty key.
    if (key.empty()) {
        return;
    }
    // An empty value is not reported here. `colon` counts from the start of the rule, so the sum
    // below is the index of the value's first character.
    if (!rule.value().empty() && !draws(rule.value())) {
        out.add(kind::drawsNothing, rule.start + rule.colon + 1, [&] {
            return "the value of rule " + quoted(key) +
                   " has no \"a\" or \"o\": what it writes draws nothing";
        });
    }
    // A rewrite never reaches what comes before the first "}".
    const bool rewritten = layout.close == nowhere || rule.start > layout.close;
    // The missing "}" needs its own test, since no start is greater than `nowhere`. Without a
    // block "a:ab;" is reported, as "ab" holds "a"; in "{a:ab;}" the rule starts at 1, before the
    // "}" at 6, and is not.
    if (rewritten && containsText(rule.value(), key)) {
        out.add(kind::unbounded, rule.start, [&] {
            return "rule " + quoted(key) +
                   " lies where clicks rewrite and its value holds its key: it grows with every "
                   "click on it, without bound";
        });
    }
}

// Both passes stay within the readable range: checkKeys takes the rules together, checkRule one at
// a time.
void checkRules(std::string_view text, const readableRules& readable, const programLayout& layout,
                findings& out) {
    checkKeys(text, readable.from, readable.to, readable.count, layout.drawn, layout.hasBlock(),
              out);
    ruleReader rules(text, readable.from, readable.to);
    writtenRule rule;
    while (rules.next(rule)) {
        checkRule(rule, layout, out);
    }
}

void checkString(std::string_view text, const programLayout& layout, findings& out) {
    if (!layout.hasBlock()) {
        return;
    }
    // An empty string has no character of its own to point at, so the finding goes on the "}".
    const std::size_t at = layout.drawn.empty() ? layout.close : layout.stringStart;
    if (!draws(layout.drawn)) {
        out.tell(kind::afterRules, at,
                 "the string has no \"a\" or \"o\": it draws nothing, and nothing can "
                 "be clicked");
    } else if (layout.drawn.find('a') == nowhere) {
        out.tell(kind::afterRules, at, "the string has no \"a\": there is no segment to click");
    }
    // Searches all the text after the block, not just the drawn part, and reports only the first
    // stray mark.
    const std::size_t stray = text.find_first_of(":;", layout.stringStart);
    if (stray != nowhere) {
        out.tell(kind::afterRules, stray,
                 quoted(text.substr(stray, 1)) +
                     " in the string: rules belong between \"{\" and \"}\"");
    }
}

// Reads the rules anew on each call, and only the readable ones: a symbol in the key of a misread
// rule does not count.
bool inAnyKey(char symbol, std::string_view text, const readableRules& readable) {
    ruleReader rules(text, readable.from, readable.to);
    writtenRule rule;
    while (rules.next(rule)) {
        if (rule.key().find(symbol) != nowhere) {
            return true;
        }
    }
    return false;
}

// Symbols of textbook L-systems that mean nothing here; F and G are flagged
// even as keys, since a plant of them never draws a line.
void checkTextbookSymbols(std::string_view text, const readableRules& readable, findings& out) {
    struct textbookSymbol {
        char symbol;
        bool evenAsKey;
        const char* meaning;
    };
    static constexpr textbookSymbol symbols[] = {
        {'F', true, "draws nothing here: a segment is \"a\""},
        {'G', true, "draws nothing here: a segment is \"a\""},
        {'f', false, "does nothing here: there is no move without drawing"},
        {'&', false, "does nothing here: the turtle turns only with \"+\" and \"-\""},
        {'^', false, "does nothing here: the turtle turns only with \"+\" and \"-\""},
        {'!', false, "does nothing here: lines have one width"},
        {'\'', false, "does nothing here: lines have one colour"},
    };
    for (const textbookSymbol& entry : symbols) {
        const std::size_t at = text.find(entry.symbol);
        // Only the first place of a symbol is told, and it may lie inside the rules. "{f:a;}f"
        // gives nothing, because "f" is a key; "{F:a;}F" is still reported, at 1.
        if (at != nowhere && (entry.evenAsKey || !inAnyKey(entry.symbol, text, readable))) {
            out.tell(kind::afterRules, at,
                     quoted(std::string(1, entry.symbol)) + " " + entry.meaning);
        }
    }
}

} // namespace

std::vector<programDiagnostic> diagnoseProgram(std::string_view contents) {
    // Has to outlive the checks: `text` refers to the string it holds.
    const joinedLines lines(contents);
    const std::string& text = lines.text();
    const programLayout layout = layOut(text);
    findings found;
    checkBraces(text, layout, found);
    const readableRules readable = checkShapes(text, layout, found);
    checkRules(text, readable, layout, found);
    checkString(text, layout, found);
    checkTextbookSymbols(text, readable, found);

    std::vector<finding> told = std::move(found).inOrder();
    // Indices are gathered in the order of `told`, so that a finding and its spot share the same
    // position in the loop below.
    std::vector<std::size_t> indices;
    indices.reserve(told.size());
    for (const finding& each : told) {
        indices.push_back(each.index);
    }
    const std::vector<fileSpot> spots = lines.spotsOf(indices);
    std::vector<programDiagnostic> diagnostics;
    diagnostics.reserve(told.size());
    for (std::size_t at = 0; at < told.size(); ++at) {
        // Moves the message out, so `told` must not be read for it afterwards.
        diagnostics.push_back({spots[at].line, spots[at].column, std::move(told[at].message)});
    }
    return diagnostics;
}

std::string formatDiagnostic(std::string_view name, const programDiagnostic& diagnostic) {
    return std::string(name) + ":" + std::to_string(diagnostic.line) + ":" +
           std::to_string(diagnostic.column) + ": " + diagnostic.message;
}
