#include "diagnostics/key_checks.h"

#include "grammar/key_automaton.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What looking a key up takes: its view, its rule's index, and the
// automaton's records for the key and for each of its characters.
std::size_t lookupBytes(std::string_view key) {
    return sizeof(std::string_view) + sizeof(std::size_t) + 4 + 24 * key.size();
}

// The lookups of a batch take no more than the text itself; a small file's
// keys go in one batch.
std::size_t batchBudget(std::size_t textSize) {
    return std::max<std::size_t>(textSize, 1 << 20);
}

// Keys of rules in their order, looked up at once: through the automaton, or
// plainly for one key too long for a budget of its own.
class keyBatch {
  public:
    keyBatch(std::vector<std::string_view> keys, std::size_t budget) : keys_(std::move(keys)) {
        assert(!keys_.empty());
        // Without the dense moves, which only its answers for a stretch of
        // text use: the budget counts the states alone.
        if (keys_.size() > 1 || lookupBytes(keys_[0]) <= budget) {
            automaton_.emplace(keys_, 0);
        }
    }

    const std::vector<std::string_view>& keys() const { return keys_; }

    // The first of the keys that `key` begins with (or equals), or -1.
    int firstPrefixOf(std::string_view key) const {
        if (automaton_) {
            return automaton_->firstKeyAt(key, 0);
        }
        const std::string_view only = keys_[0];
        return !only.empty() && key.substr(0, only.size()) == only ? 0 : -1;
    }

    // Marks in `found` the keys that stand in `piece`.
    void markFound(std::string_view piece, std::vector<bool>& found) const {
        if (!automaton_) {
            found[0] = found[0] || (!keys_[0].empty() && containsText(piece, keys_[0]));
            return;
        }
        const std::vector<bool> here = automaton_->keysIn({piece});
        for (std::size_t key = 0; key < found.size(); ++key) {
            found[key] = found[key] || here[key];
        }
    }

  private:
    std::vector<std::string_view> keys_;
    std::optional<keyAutomaton> automaton_;
};

// Calls `each` with the values of the rules in pieces of about `size` bytes,
// joined by ";", which no key holds, so that no key is found across two; a
// longer value is given as it stands.
template <typename visit>
void forEachValuePiece(std::string_view text, std::size_t from, std::size_t to, std::size_t size,
                       const visit& each) {
    std::string piece;
    piece.reserve(size);
    ruleReader rules(text, from, to);
    writtenRule rule;
    while (rules.next(rule)) {
        assert(rule.key().find(';') == nowhere);
        const std::string_view value = rule.value();
        if (value.size() >= size) {
            each(value);
            continue;
        }
        if (piece.size() + value.size() + 1 > size) {
            each(std::string_view(piece));
            piece.clear();
        }
        piece += value;
        piece += ';';
    }
    each(std::string_view(piece));
}

// What a check of the keys knows of each rule so far, a bit each.
struct ruleFacts {
    std::vector<bool> beaten;
    // A copy of an earlier key that is told all there is about it, so that it
    // joins no batch: the first of equal keys beats the others, and where one
    // stands, so do they.
    std::vector<bool> settled;
};

struct batchRules {
    std::vector<std::string_view> keys;
    std::vector<std::size_t> indices; // of the rules, ascending
    std::size_t from = 0;             // where the first of them starts
};

// The keys of the next rules that are not settled, at most `budget` bytes of
// lookups but at least one; `rules` and `at` are left at the first rule past
// them.
bool nextBatch(ruleReader& rules, std::size_t& at, const ruleFacts& facts, std::size_t budget,
               batchRules& batch) {
    writtenRule rule;
    std::size_t bytes = 0;
    ruleReader ahead = rules;
    for (; ahead.next(rule); ++at, rules = ahead) {
        const std::size_t cost = lookupBytes(rule.key());
        if (facts.settled[at]) {
            continue;
        }
        if (!batch.keys.empty() && bytes + cost > budget) {
            break;
        }
        if (batch.keys.empty()) {
            batch.from = rule.start;
        }
        batch.keys.push_back(rule.key());
        batch.indices.push_back(at);
        bytes += cost;
    }
    return !batch.keys.empty();
}

// Which of the batch's keys stand in the string or in any value of the rules
// in [from, to).
std::vector<bool> standing(std::string_view text, std::size_t from, std::size_t to,
                           std::string_view drawn, const keyBatch& batch, std::size_t budget) {
    std::vector<bool> found(batch.keys().size(), false);
    batch.markFound(drawn, found);
    forEachValuePiece(text, from, to, budget / 8,
                      [&](std::string_view piece) { batch.markFound(piece, found); });
    return found;
}

class keyChecks {
  public:
    keyChecks(std::string_view text, std::size_t from, std::size_t to, std::size_t count,
              std::string_view drawn, bool unusedMatters, findings& out, std::size_t budget)
        : text(text), from(from), to(to), drawn(drawn), unusedMatters(unusedMatters), out(out),
          budget(budget), facts{std::vector<bool>(count, false), std::vector<bool>(count, false)} {}

    void run() {
        ruleReader rules(text, from, to);
        std::size_t at = 0;
        for (batchRules rulesOf; nextBatch(rules, at, facts, budget, rulesOf); rulesOf = {}) {
            const keyBatch batch(std::move(rulesOf.keys), budget);
            tell(batch, rulesOf.indices, rulesOf.from);
        }
    }

  private:
    // One walk over the rules from the batch's first on: what the batch's
    // keys tell of them, and of its own rules whether their keys stand
    // anywhere. The first batch to beat a rule holds the earliest key that
    // does.
    void tell(const keyBatch& batch, const std::vector<std::size_t>& indices,
              std::size_t batchFrom) {
        const std::vector<bool> found = unusedMatters
                                            ? standing(text, from, to, drawn, batch, budget)
                                            : std::vector<bool>(indices.size(), true);
        ruleReader rules(text, batchFrom, to);
        writtenRule rule;
        std::size_t member = 0;
        for (std::size_t at = indices[0]; rules.next(rule); ++at) {
            const bool inBatch = member < indices.size() && indices[member] == at;
            if (inBatch && !found[member++]) {
                unused(rule);
            }
            // Once beaten, a rule is left to batches of its own: a copy of a
            // beaten key is rare enough.
            if (facts.beaten[at] || facts.settled[at] || rule.key().empty()) {
                continue;
            }
            const int first = batch.firstPrefixOf(rule.key());
            if (first < 0 || indices[static_cast<std::size_t>(first)] >= at) {
                continue;
            }
            const std::string_view by = batch.keys()[static_cast<std::size_t>(first)];
            facts.beaten[at] = true;
            out.add(kind::shadowed, rule.start, [&] {
                return "rule " + quoted(rule.key()) + " never applies: rule " + quoted(by) +
                       " before it matches first";
            });
            if (at > indices.back() && by.size() == rule.key().size()) {
                facts.settled[at] = true;
                if (!found[static_cast<std::size_t>(first)]) {
                    unused(rule);
                }
            }
        }
    }

    void unused(const writtenRule& rule) {
        if (rule.key().empty()) {
            return;
        }
        out.add(kind::unused, rule.start, [&] {
            return "key " + quoted(rule.key()) + " occurs neither in the string nor in any value";
        });
    }

    std::string_view text;
    std::size_t from;
    std::size_t to;
    std::string_view drawn;
    bool unusedMatters;
    findings& out;
    std::size_t budget;
    ruleFacts facts;
};

} // namespace

bool containsText(std::string_view text, std::string_view pattern) {
    assert(!pattern.empty());
    if (pattern.size() > text.size()) {
        return false;
    }
    // The C library's search is linear, and takes no memory of its own.
    return memmem(text.data(), text.size(), pattern.data(), pattern.size()) != nullptr;
}

void checkKeys(std::string_view text, std::size_t from, std::size_t to, std::size_t count,
               std::string_view drawn, bool unusedMatters, findings& out) {
    checkKeysWithin(batchBudget(text.size()), text, from, to, count, drawn, unusedMatters, out);
}

void checkKeysWithin(std::size_t budget, std::string_view text, std::size_t from, std::size_t to,
                     std::size_t count, std::string_view drawn, bool unusedMatters, findings& out) {
    keyChecks(text, from, to, count, drawn, unusedMatters, out, budget).run();
}
