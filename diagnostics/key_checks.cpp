#include "diagnostics/key_checks.h"

#include "grammar/key_automaton.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What looking a key up takes: its view, and the automaton's records for the
// key and for each of its characters.
std::size_t lookupBytes(std::string_view key) {
    return sizeof(std::string_view) + 4 + 24 * key.size();
}

// A few passes over the text for a file of any size; a small one in one.
std::size_t batchBudget(std::size_t textSize) {
    return std::max<std::size_t>(textSize, 1 << 20);
}

// Keys of consecutive rules, looked up at once: through the automaton, or
// plainly for one key too long for a budget of its own.
class keyBatch {
  public:
    keyBatch(std::vector<std::string_view> keys, std::size_t budget) : keys_(std::move(keys)) {
        assert(!keys_.empty());
        if (keys_.size() > 1 || lookupBytes(keys_[0]) <= budget) {
            automaton_.emplace(keys_);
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

// Rules from the batch's first on that a key of the batch beats and that no
// earlier batch beat: the first batch to beat a rule holds the earliest key
// that does.
void markBeaten(std::string_view text, std::size_t from, std::size_t to, std::size_t first,
                const keyBatch& batch, std::vector<bool>& beaten, findings& out) {
    ruleReader rules(text, from, to);
    writtenRule rule;
    for (std::size_t at = first; rules.next(rule); ++at) {
        if (beaten[at]) {
            continue;
        }
        const int by = batch.firstPrefixOf(rule.key());
        if (by < 0 || first + static_cast<std::size_t>(by) >= at) {
            continue;
        }
        beaten[at] = true;
        out.add(kind::shadowed, rule.start, [&] {
            return "rule " + quoted(rule.key()) + " never applies: rule " +
                   quoted(batch.keys()[static_cast<std::size_t>(by)]) + " before it matches first";
        });
    }
}

// The batch's keys, from `batchFrom` on, that stand neither in the string
// nor in any value of the rules in [from, to).
void markUnused(std::string_view text, std::size_t from, std::size_t to, std::size_t batchFrom,
                std::string_view drawn, const keyBatch& batch, findings& out) {
    std::vector<bool> found(batch.keys().size(), false);
    batch.markFound(drawn, found);
    forEachValuePiece(text, from, to, batchBudget(text.size()) / 8,
                      [&](std::string_view piece) { batch.markFound(piece, found); });
    ruleReader rules(text, batchFrom, to);
    writtenRule rule;
    for (std::size_t key = 0; key < found.size() && rules.next(rule); ++key) {
        if (!found[key] && !rule.key().empty()) {
            out.add(kind::unused, rule.start, [&] {
                return "key " + quoted(rule.key()) +
                       " occurs neither in the string nor in any value";
            });
        }
    }
}

} // namespace

bool containsText(std::string_view text, std::string_view pattern) {
    assert(!pattern.empty());
    // The C library's search is linear, and takes no memory of its own.
    return memmem(text.data(), text.size(), pattern.data(), pattern.size()) != nullptr;
}

void checkKeys(std::string_view text, std::size_t from, std::size_t to, std::size_t count,
               std::string_view drawn, bool unusedMatters, findings& out) {
    const std::size_t budget = batchBudget(text.size());
    std::vector<bool> beaten(count, false);
    ruleReader rules(text, from, to);
    writtenRule rule;
    bool more = rules.next(rule);
    for (std::size_t first = 0; more;) {
        const std::size_t batchFrom = rule.start;
        std::vector<std::string_view> keys;
        std::size_t bytes = 0;
        do {
            keys.push_back(rule.key());
            bytes += lookupBytes(rule.key());
            more = rules.next(rule);
        } while (more && bytes + lookupBytes(rule.key()) <= budget);
        const keyBatch batch(std::move(keys), budget);
        markBeaten(text, batchFrom, to, first, batch, beaten, out);
        if (unusedMatters) {
            markUnused(text, from, to, batchFrom, drawn, batch, out);
        }
        first += batch.keys().size();
    }
}
