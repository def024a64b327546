#include "diagnostics/diagnostics.h"

#include "diagnostics/joined_lines.h"
#include "diagnostics/program_layout.h"
#include "grammar/key_automaton.h"

#include <algorithm>

namespace {

struct finding {
    std::size_t index;
    std::string message;
};

using findings = std::vector<finding>;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool draws(std::string_view text) {
    return text.find_first_of("ao") != nowhere;
}

// "a -> b", "a = b" or "a → b": the usual ways of writing a rule elsewhere.
std::string arrowHint(std::string_view rule) {
    for (std::string_view arrow : {"->", "\xe2\x86\x92", "="}) {
        const std::size_t at = rule.find(arrow);
        if (at == nowhere) {
            continue;
        }
        std::string key(rule.substr(0, at));
        std::string value(rule.substr(at + arrow.size()));
        key.erase(key.find_last_not_of(" \t") + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        return "; write it " + quoted(key + ":" + value);
    }
    return "";
}

void checkBraces(std::string_view text, const programLayout& layout, findings& out) {
    if (layout.open == nowhere && layout.close == nowhere) {
        out.push_back({0, "no rules block: without \"{\" and \"}\" the rules are drawn with the "
                          "string, and a click on them rewrites the rules themselves"});
    } else if (layout.open == nowhere) {
        out.push_back({layout.close, "\"}\" has no \"{\" before it: the rules in front of it "
                                     "are drawn as part of the string"});
    } else if (layout.close == nowhere) {
        out.push_back({layout.open, "\"{\" is never closed by \"}\": nothing from here on is "
                                    "drawn"});
    } else if (layout.close < layout.open) {
        out.push_back({layout.close, "the first \"}\" comes before the first \"{\": a click can "
                                     "rewrite the rules themselves"});
    } else {
        const std::size_t later = text.find('{', layout.stringStart);
        if (later != nowhere && text.find('}', later) == nowhere) {
            out.push_back({later, "\"{\" is never closed by \"}\": nothing from here on is "
                                  "drawn"});
        }
    }
}

// Returns false once a rule is written so that the lookups misread the rest.
bool checkShape(const writtenRule& rule, bool semicolonAfterBlock, findings& out) {
    if (rule.text.empty()) {
        out.push_back({rule.start, "\";\" with no rule before it: the rules from here on are "
                                   "misread"});
        return false;
    }
    if (!rule.closed) {
        const std::string tail = rule.colon == nowhere ? ", nor \":\"" : "";
        const std::string effect =
            semicolonAfterBlock ? "its value runs on past \"}\"" : "it is never applied";
        out.push_back({rule.start, "rule " + quoted(rule.text) + " has no \";\"" + tail + ": " +
                                       effect + arrowHint(rule.text)});
        return false;
    }
    if (rule.colon == nowhere) {
        out.push_back({rule.start, "rule " + quoted(rule.text) +
                                       " has no \":\": the rules from here on are misread" +
                                       arrowHint(rule.text)});
        return false;
    }
    if (rule.colon == 0) {
        out.push_back({rule.start, "rule " + quoted(rule.text) +
                                       " has an empty key: it never "
                                       "applies"});
    }
    return true;
}

// Keeps the rules that the lookups read as written, up to the first misread
// one, and drops the rest in place (a file may hold millions).
void checkShapes(std::string_view text, std::vector<writtenRule>& rules, bool hasBlock,
                 std::size_t stringStart, findings& out) {
    const bool semicolonAfterBlock = hasBlock && text.find(';', stringStart) != nowhere;
    std::size_t readable = 0;
    while (readable < rules.size() && checkShape(rules[readable], semicolonAfterBlock, out)) {
        ++readable;
    }
    rules.resize(readable);
}

// What the keys tell of one rule: the earliest rule before it whose key is a
// prefix of its own (or equal), or nowhere; and whether its key stands in the
// string or in a value.
struct keyFacts {
    std::size_t beatenBy;
    bool occurs;
};

// Whether `pattern`, not empty, stands in `text`, in time linear in both.
bool containsText(std::string_view text, std::string_view pattern) {
    return keyAutomaton({pattern}).keysIn({text})[0];
}

void checkRule(std::size_t at, const std::vector<writtenRule>& rules, const keyFacts& keys,
               const programLayout& layout, findings& out) {
    const writtenRule& rule = rules[at];
    const std::string_view key = rule.key();
    if (key.empty()) {
        return;
    }
    const std::size_t earlier = keys.beatenBy;
    if (earlier != nowhere) {
        out.push_back({rule.start, "rule " + quoted(key) + " never applies: rule " +
                                       quoted(rules[earlier].key()) + " before it matches first"});
    }
    if (layout.hasBlock() && !keys.occurs) {
        out.push_back(
            {rule.start, "key " + quoted(key) + " occurs neither in the string nor in any value"});
    }
    if (!rule.value().empty() && !draws(rule.value())) {
        out.push_back({rule.start + rule.colon + 1,
                       "the value of rule " + quoted(key) +
                           " has no \"a\" or \"o\": what it writes draws nothing"});
    }
    // A rewrite never reaches what comes before the first "}".
    const bool rewritten = layout.close == nowhere || rule.start > layout.close;
    if (rewritten && containsText(rule.value(), key)) {
        out.push_back({rule.start, "rule " + quoted(key) +
                                       " lies where clicks rewrite and its value holds its key: "
                                       "it grows with every click on it, without bound"});
    }
}

// Every readable rule against all the others, through one automaton over the
// keys: the first key that a key begins with is the earliest that beats it.
void checkRules(const std::vector<writtenRule>& rules, const programLayout& layout, findings& out) {
    std::vector<std::string_view> keys;
    std::vector<std::string_view> texts = {layout.drawn};
    for (const writtenRule& rule : rules) {
        keys.push_back(rule.key());
        texts.push_back(rule.value());
    }
    const keyAutomaton automaton(keys);
    const std::vector<bool> occurs = automaton.keysIn(texts);
    for (std::size_t at = 0; at < rules.size(); ++at) {
        const int first = automaton.firstKeyAt(keys[at], 0);
        const std::size_t beatenBy = first >= 0 && static_cast<std::size_t>(first) < at
                                         ? static_cast<std::size_t>(first)
                                         : nowhere;
        checkRule(at, rules, {beatenBy, occurs[at]}, layout, out);
    }
}

void checkString(std::string_view text, const programLayout& layout, findings& out) {
    if (!layout.hasBlock()) {
        return;
    }
    const std::size_t at = layout.drawn.empty() ? layout.close : layout.stringStart;
    if (!draws(layout.drawn)) {
        out.push_back({at, "the string has no \"a\" or \"o\": it draws nothing, and nothing can "
                           "be clicked"});
    } else if (layout.drawn.find('a') == nowhere) {
        out.push_back({at, "the string has no \"a\": there is no segment to click"});
    }
    const std::size_t stray = text.find_first_of(":;", layout.stringStart);
    if (stray != nowhere) {
        out.push_back({stray, quoted(text.substr(stray, 1)) +
                                  " in the string: rules belong between \"{\" and \"}\""});
    }
}

bool inAnyKey(char symbol, const std::vector<writtenRule>& rules) {
    return std::any_of(rules.begin(), rules.end(), [symbol](const writtenRule& rule) {
        return rule.key().find(symbol) != nowhere;
    });
}

// Symbols of textbook L-systems that mean nothing here; F and G are flagged
// even as keys, since a plant of them never draws a line.
void checkTextbookSymbols(std::string_view text, const std::vector<writtenRule>& rules,
                          findings& out) {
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
        if (at != nowhere && (entry.evenAsKey || !inAnyKey(entry.symbol, rules))) {
            out.push_back({at, quoted(std::string(1, entry.symbol)) + " " + entry.meaning});
        }
    }
}

} // namespace

std::vector<programDiagnostic> diagnoseProgram(std::string_view contents) {
    const joinedLines lines(contents);
    const std::string& text = lines.text();
    programLayout layout = layOut(text);
    findings found;
    checkBraces(text, layout, found);
    checkShapes(text, layout.rules, layout.hasBlock(), layout.stringStart, found);
    checkRules(layout.rules, layout, found);
    checkString(text, layout, found);
    checkTextbookSymbols(text, layout.rules, found);

    std::stable_sort(found.begin(), found.end(),
                     [](const finding& a, const finding& b) { return a.index < b.index; });
    std::vector<programDiagnostic> diagnostics;
    for (finding& each : found) {
        const fileSpot spot = lines.spotOf(each.index);
        diagnostics.push_back({spot.line, spot.column, std::move(each.message)});
    }
    return diagnostics;
}

std::string formatDiagnostic(std::string_view name, const programDiagnostic& diagnostic) {
    return std::string(name) + ":" + std::to_string(diagnostic.line) + ":" +
           std::to_string(diagnostic.column) + ": " + diagnostic.message;
}
