#include "diagnostics/diagnostics.h"

#include "diagnostics/joined_lines.h"
#include "diagnostics/program_layout.h"
#include "grammar/key_automaton.h"

#include <algorithm>
#include <cassert>

namespace {

struct finding {
    std::size_t index;
    std::string message;
};

// The findings that a rule may give, each of which a file can hold millions
// of, with the words for those past the first hundred. `single` is for the
// findings about the whole file, of which each comes at most once.
enum class kind { single, emptyKey, shadowed, unused, drawsNothing, unbounded };

constexpr const char* more(kind of) {
    switch (of) {
    case kind::emptyKey:
        return "rules with an empty key";
    case kind::shadowed:
        return "rules that never apply";
    case kind::unused:
        return "keys that occur neither in the string nor in any value";
    case kind::drawsNothing:
        return "values that draw nothing";
    case kind::unbounded:
        return "rules that grow with every click on them";
    case kind::single:
        break;
    }
    return "findings";
}

// Keeps the first hundred findings of each kind and counts the rest, so
// that the memory a check takes stays with the file and what it prints.
class findings {
  public:
    static constexpr std::size_t keptOfAKind = 100;

    // `message` is only asked for when the finding is kept.
    template <typename words> void add(kind of, std::size_t index, const words& message) {
        tally& count = tallies[static_cast<std::size_t>(of)];
        if (of == kind::single || count.kept < keptOfAKind) {
            kept.push_back({index, message()});
            ++count.kept;
        } else if (count.dropped++ == 0) {
            count.firstDropped = index;
        }
    }
    void add(std::size_t index, std::string message) {
        add(kind::single, index, [&] { return std::move(message); });
    }

    // Every finding kept, and for each kind with more, one line at the first
    // of those that say how many; in the order of their positions.
    std::vector<finding> inOrder() && {
        for (std::size_t of = 0; of < kinds; ++of) {
            const tally& count = tallies[of];
            if (count.dropped != 0) {
                kept.push_back({count.firstDropped, "and " + std::to_string(count.dropped) +
                                                        " more " + more(kind(of)) +
                                                        ", from here on"});
            }
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const finding& a, const finding& b) { return a.index < b.index; });
        return std::move(kept);
    }

  private:
    static constexpr std::size_t kinds = static_cast<std::size_t>(kind::unbounded) + 1;
    struct tally {
        std::size_t kept = 0;
        std::size_t dropped = 0;
        std::size_t firstDropped = 0;
    };
    std::vector<finding> kept;
    tally tallies[kinds];
};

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
        out.add(0, "no rules block: without \"{\" and \"}\" the rules are drawn with the "
                   "string, and a click on them rewrites the rules themselves");
    } else if (layout.open == nowhere) {
        out.add(layout.close, "\"}\" has no \"{\" before it: the rules in front of it "
                              "are drawn as part of the string");
    } else if (layout.close == nowhere) {
        out.add(layout.open, "\"{\" is never closed by \"}\": nothing from here on is "
                             "drawn");
    } else if (layout.close < layout.open) {
        out.add(layout.close, "the first \"}\" comes before the first \"{\": a click can "
                              "rewrite the rules themselves");
    } else {
        const std::size_t later = text.find('{', layout.stringStart);
        if (later != nowhere && text.find('}', later) == nowhere) {
            out.add(later, "\"{\" is never closed by \"}\": nothing from here on is "
                           "drawn");
        }
    }
}

// Returns false once a rule is written so that the lookups misread the rest.
bool checkShape(const writtenRule& rule, bool semicolonAfterBlock, findings& out) {
    if (rule.text.empty()) {
        out.add(rule.start, "\";\" with no rule before it: the rules from here on are "
                            "misread");
        return false;
    }
    if (!rule.closed) {
        const std::string tail = rule.colon == nowhere ? ", nor \":\"" : "";
        const std::string effect =
            semicolonAfterBlock ? "its value runs on past \"}\"" : "it is never applied";
        out.add(rule.start, "rule " + quoted(rule.text) + " has no \";\"" + tail + ": " + effect +
                                arrowHint(rule.text));
        return false;
    }
    if (rule.colon == nowhere) {
        out.add(rule.start, "rule " + quoted(rule.text) +
                                " has no \":\": the rules from here on are misread" +
                                arrowHint(rule.text));
        return false;
    }
    if (rule.colon == 0) {
        out.add(kind::emptyKey, rule.start, [&] {
            return "rule " + quoted(rule.text) + " has an empty key: it never applies";
        });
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
        out.add(kind::shadowed, rule.start, [&] {
            return "rule " + quoted(key) + " never applies: rule " + quoted(rules[earlier].key()) +
                   " before it matches first";
        });
    }
    if (layout.hasBlock() && !keys.occurs) {
        out.add(kind::unused, rule.start, [&] {
            return "key " + quoted(key) + " occurs neither in the string nor in any value";
        });
    }
    if (!rule.value().empty() && !draws(rule.value())) {
        out.add(kind::drawsNothing, rule.start + rule.colon + 1, [&] {
            return "the value of rule " + quoted(key) +
                   " has no \"a\" or \"o\": what it writes draws nothing";
        });
    }
    // A rewrite never reaches what comes before the first "}".
    const bool rewritten = layout.close == nowhere || rule.start > layout.close;
    if (rewritten && containsText(rule.value(), key)) {
        out.add(kind::unbounded, rule.start, [&] {
            return "rule " + quoted(key) +
                   " lies where clicks rewrite and its value holds its key: it grows with every "
                   "click on it, without bound";
        });
    }
}

// Every readable rule against all the others, through one automaton over the
// keys: the first key that a key begins with is the earliest that beats it.
// The values are searched as one text joined by ";", which no key holds, so
// that no key is found across two of them: a view of each would take four
// times the bytes of a short rule.
void checkRules(const std::vector<writtenRule>& rules, const programLayout& layout, findings& out) {
    std::vector<std::string_view> keys;
    keys.reserve(rules.size());
    std::size_t valueBytes = 0;
    for (const writtenRule& rule : rules) {
        keys.push_back(rule.key());
        valueBytes += rule.value().size() + 1;
    }
    std::string values;
    values.reserve(valueBytes);
    for (const writtenRule& rule : rules) {
        assert(rule.key().find(';') == nowhere);
        values += rule.value();
        values += ';';
    }
    const keyAutomaton automaton(keys);
    const std::vector<bool> occurs = automaton.keysIn({layout.drawn, values});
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
        out.add(at, "the string has no \"a\" or \"o\": it draws nothing, and nothing can "
                    "be clicked");
    } else if (layout.drawn.find('a') == nowhere) {
        out.add(at, "the string has no \"a\": there is no segment to click");
    }
    const std::size_t stray = text.find_first_of(":;", layout.stringStart);
    if (stray != nowhere) {
        out.add(stray, quoted(text.substr(stray, 1)) +
                           " in the string: rules belong between \"{\" and \"}\"");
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
            out.add(at, quoted(std::string(1, entry.symbol)) + " " + entry.meaning);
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

    std::vector<programDiagnostic> diagnostics;
    for (finding& each : std::move(found).inOrder()) {
        const fileSpot spot = lines.spotOf(each.index);
        diagnostics.push_back({spot.line, spot.column, std::move(each.message)});
    }
    return diagnostics;
}

std::string formatDiagnostic(std::string_view name, const programDiagnostic& diagnostic) {
    return std::string(name) + ":" + std::to_string(diagnostic.line) + ":" +
           std::to_string(diagnostic.column) + ": " + diagnostic.message;
}
