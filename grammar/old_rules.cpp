#include "grammar/old_rules.h"
#include "grammar/rules.h"

#include <algorithm>
#include <cassert>

namespace {

// Fewer keys than this are compared one by one.
constexpr std::size_t smallestBlock = 16;

std::size_t firstFrom(const std::vector<oldRules::piece>& pieces, std::size_t from) {
    return static_cast<std::size_t>(
        std::lower_bound(pieces.begin(), pieces.end(), from,
                         [](const oldRules::piece& p, std::size_t at) { return p.mark < at; }) -
        pieces.begin());
}

// A key walk steps from a ":" to the next ";" and on to the ":" after it; a
// value walk from a ";" to the next ":" and on to the ";" after it. Any walk
// that searches on from past the first of these steps lands on one of them.
std::vector<oldRules::piece> stepsFrom(std::string_view old, std::size_t from, char end,
                                       char mark) {
    std::vector<oldRules::piece> steps;
    for (std::size_t last = old.find(end, from); last != noPosition;) {
        const std::size_t marked = old.find(mark, last);
        const std::size_t next = marked == noPosition ? noPosition : old.find(end, marked + 1);
        if (next == noPosition) {
            break;
        }
        steps.push_back({marked, next});
        last = next;
    }
    return steps;
}

} // namespace

oldRules::oldRules(std::string_view old, std::size_t from)
    : old_(old), keys_(stepsFrom(old, from, ':', ';')), values_(stepsFrom(old, from, ';', ':')) {
    for (std::size_t rule = 0; rule < keys_.size(); ++rule) {
        if (const std::string_view key = keyOf(rule); !key.empty()) {
            firsts_[static_cast<unsigned char>(key[0])] = true;
        }
    }
}

std::string_view oldRules::keyOf(std::size_t rule) const {
    const piece& key = keys_[rule];
    return old_.substr(key.mark + 1, key.end - key.mark - 1);
}

std::size_t oldRules::keyFrom(std::size_t colon) const {
    return firstFrom(keys_, colon);
}

std::size_t oldRules::valueFrom(std::size_t semicolon) const {
    return firstFrom(values_, semicolon);
}

// guarded by bench/grammar_families_bench.cpp: BM_rulesInTheString
// One automaton over every key tells most positions at once; only where a
// key before `first` stands too are the blocks after it asked.
std::size_t oldRules::firstKeyAt(std::size_t at, std::size_t first, std::size_t last) {
    assert(at < old_.size() && last <= keys_.size());
    if (first >= last) {
        return noPosition;
    }
    if (!every_) {
        std::vector<std::string_view> keys;
        keys.reserve(keys_.size());
        for (std::size_t rule = 0; rule < keys_.size(); ++rule) {
            keys.push_back(keyOf(rule));
        }
        every_.emplace(keys);
    }
    const int found = every_->firstAt(old_, at);
    if (found < 0) {
        return noPosition;
    }
    const auto rule = static_cast<std::size_t>(found);
    if (rule >= first) {
        return rule < last ? rule : noPosition;
    }
    return firstInBlocks(at, first, last);
}

// The rules from `first` on, as a few compared one by one and then blocks
// aligned on their size, each twice the one before at most: about
// log2(rules) of them, each asked once.
std::size_t oldRules::firstInBlocks(std::size_t at, std::size_t first, std::size_t last) {
    // A block before `first` is not asked again until the text changes.
    blocks_.erase(blocks_.begin(), blocks_.lower_bound(first));
    for (std::size_t rule = first; rule < last;) {
        if (rule % smallestBlock != 0 || keys_.size() - rule < smallestBlock) {
            if (keyStandsAt(keyOf(rule), old_, at)) {
                return rule;
            }
            ++rule;
            continue;
        }
        std::size_t count = smallestBlock;
        while (rule % (2 * count) == 0 && rule + 2 * count <= keys_.size()) {
            count *= 2;
        }
        const int found = block(rule, count).firstAt(old_, at);
        if (found >= 0) {
            const std::size_t matched = rule + static_cast<std::size_t>(found);
            return matched < last ? matched : noPosition;
        }
        rule += count;
    }
    return noPosition;
}

keyWindow& oldRules::block(std::size_t first, std::size_t count) {
    auto found = blocks_.find(first);
    if (found == blocks_.end()) {
        std::vector<std::string_view> keys;
        keys.reserve(count);
        for (std::size_t rule = first; rule < first + count; ++rule) {
            keys.push_back(keyOf(rule));
        }
        found = blocks_.emplace(first, keyWindow(keys)).first;
    }
    return found->second;
}
