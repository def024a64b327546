/*
 * Keeps keys in arrival order and answers which earliest one stands at a position. Adding and
 * cutting both end by regrouping, so fewer than sixteen keys stay outside the automata. A lookup
 * asks the groups oldest first, then those loose keys, so the first hit has the lowest index.
 */
#include "grammar/growing_keys.h"

#include <cassert>

namespace {

// Fewer keys than this are compared one by one.
constexpr std::size_t smallestGroup = 16;

void addFirst(std::array<bool, 256>& firsts, const std::string& key) {
    if (!key.empty()) {
        firsts[static_cast<unsigned char>(key[0])] = true;
    }
}

} // namespace

void growingKeys::add(std::string key) {
    addFirst(firsts_, key);
    keys_.push_back(std::move(key));
    // The view must be taken from the stored string, after the move, since the table keeps it.
    cameBefore_.push_back(!firstOf_.try_emplace(keys_.back(), keys_.size() - 1).second);
    makeGroups();
}

void growingKeys::cut(std::size_t count) {
    if (count >= keys_.size()) {
        return;
    }
    // A group cut through is dropped whole and its remaining keys are regrouped below: with groups
    // of 32 and 16, cutting to 40 leaves 8 loose keys.
    while (!groups_.empty() && groups_.back().first + groups_.back().count > count) {
        groups_.pop_back();
    }
    grouped_ = groups_.empty() ? 0 : groups_.back().first + groups_.back().count;
    // Erased before the strings go, as the table's views point into them; a repeat owns no entry.
    for (std::size_t index = count; index < keys_.size(); ++index) {
        if (!cameBefore(index)) {
            firstOf_.erase(keys_[index]);
        }
    }
    keys_.resize(count);
    cameBefore_.resize(count);
    firsts_.fill(false);
    for (const std::string& key : keys_) {
        addFirst(firsts_, key);
    }
    makeGroups();
}

// The newest keys make a group once there are enough of them, and two
// groups of the same size make one.
void growingKeys::makeGroups() {
    while (keys_.size() - grouped_ >= smallestGroup) {
        addGroup(grouped_, smallestGroup);
        grouped_ += smallestGroup;
        // Merging cascades: at 64 keys, groups 32, 16, 16 become 32, 32 and then 64.
        while (groups_.size() >= 2 && groups_[groups_.size() - 2].count == groups_.back().count) {
            const std::size_t first = groups_[groups_.size() - 2].first;
            const std::size_t count = 2 * groups_.back().count;
            groups_.pop_back();
            groups_.pop_back();
            addGroup(first, count);
        }
    }
}

void growingKeys::addGroup(std::size_t first, std::size_t count) {
    // Repeats leave an empty slot, so a slot number plus `first` is still the key's index.
    std::vector<std::string_view> keys(count);
    bool any = false;
    for (std::size_t index = first; index < first + count; ++index) {
        if (!cameBefore(index)) {
            keys[index - first] = keys_[index];
            any = any || !keys_[index].empty();
        }
    }
    groups_.push_back({first, count, std::nullopt});
    if (any) {
        groups_.back().automaton.emplace(keys);
    }
}

// guarded by bench/grammar_families_bench.cpp: BM_rulesInTheString
long growingKeys::firstAt(std::string_view text, std::size_t at) {
    assert(at < text.size());
    // Empty keys never enter this table, so they alone cannot get a position past it.
    if (!firsts_[static_cast<unsigned char>(text[at])]) {
        return -1;
    }
    // The groups stand in the order of their keys.
    for (group& keys : groups_) {
        const int found = keys.automaton ? keys.automaton->firstAt(text, at) : -1;
        if (found >= 0) {
            return static_cast<long>(keys.first) + found;
        }
    }
    for (std::size_t index = grouped_; index < keys_.size(); ++index) {
        if (!cameBefore(index) && keyStandsAt(keys_[index], text, at)) {
            return static_cast<long>(index);
        }
    }
    return -1;
}
