#include "grammar/key_automaton.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Below this many keys a range is sorted by moving each key into place;
// above, by counting.
constexpr std::uint32_t fewForCounting = 64;

} // namespace

keyAutomaton::keyAutomaton(const std::vector<std::string_view>& keys) : keys_(keys) {
    for (std::string_view key : keys_) {
        longestKey_ = std::max(longestKey_, key.size());
        mostStates_ += key.size();
    }
    sortReversed();
    forEachNext({0, static_cast<std::uint32_t>(keys_.size()), 0},
                [&](unsigned char, keyRange range) { firstChars_.push_back(range); });
}

// A sort of the reversals a character at a time, from their ends: each range
// of keys that share their last characters is sorted on the next one. It
// reads no more of a key than tells it from the others, where comparing
// whole keys would read their common ends again and again.
void keyAutomaton::sortReversed() {
    const auto count = static_cast<std::uint32_t>(keys_.size());
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    // Each key's bucket at the depth of its range: 0 where it ends, which
    // sorts first, else 1 + its next character.
    std::vector<std::uint16_t> buckets(count);
    std::vector<std::uint16_t> spareBuckets(count);
    std::vector<std::uint32_t> spare(count);
    std::vector<keyRange> ranges{{0, count, 0}};
    while (!ranges.empty()) {
        keyRange range = ranges.back();
        ranges.pop_back();
        const std::uint32_t size = range.to - range.from;
        if (size < 2) {
            continue;
        }
        std::uint16_t* marks = buckets.data() + range.from;
        std::uint32_t* keys = order_.data() + range.from;
        // A long common end is read once, a character for each key.
        bool split = false;
        while (!split) {
            for (std::uint32_t i = 0; i < size; ++i) {
                marks[i] = static_cast<std::uint16_t>(
                    endsAt(range.from + i, range.depth) ? 0
                                                        : 1 + charAt(range.from + i, range.depth));
            }
            split = std::find_if(marks + 1, marks + size, [&](std::uint16_t mark) {
                        return mark != marks[0];
                    }) != marks + size;
            if (!split && marks[0] == 0) {
                break; // equal keys, in their order already
            }
            range.depth += split ? 0 : 1;
        }
        if (!split) {
            continue;
        }
        if (size < fewForCounting) {
            // Stable: a key moves only past keys of a higher bucket.
            for (std::uint32_t i = 1; i < size; ++i) {
                const std::uint32_t key = keys[i];
                const std::uint16_t mark = marks[i];
                std::uint32_t j = i;
                for (; j > 0 && marks[j - 1] > mark; --j) {
                    keys[j] = keys[j - 1];
                    marks[j] = marks[j - 1];
                }
                keys[j] = key;
                marks[j] = mark;
            }
        } else {
            std::array<std::uint32_t, 258> starts{};
            for (std::uint32_t i = 0; i < size; ++i) {
                ++starts[marks[i] + 1U];
            }
            std::partial_sum(starts.begin(), starts.end(), starts.begin());
            for (std::uint32_t i = 0; i < size; ++i) {
                const std::uint32_t to = starts[marks[i]]++;
                spare[to] = keys[i];
                spareBuckets[to] = marks[i];
            }
            std::copy(spare.begin(), spare.begin() + size, keys);
            std::copy(spareBuckets.begin(), spareBuckets.begin() + size, marks);
        }
        for (std::uint32_t i = 0; i < size;) {
            std::uint32_t last = i + 1;
            while (last < size && marks[last] == marks[i]) {
                ++last;
            }
            if (marks[i] != 0 && last - i >= 2) {
                ranges.push_back({range.from + i, range.from + last, range.depth + 1});
            }
            i = last;
        }
    }
}

template <class each> void keyAutomaton::forEachNext(keyRange range, each&& take) const {
    std::uint32_t at = range.from;
    // Equal keys, the only ones to end here, sort first.
    while (at < range.to && endsAt(at, range.depth)) {
        ++at;
    }
    while (at < range.to) {
        const unsigned char c = charAt(at, range.depth);
        // The keys of one character are often one or all: a search that
        // widens costs little for either.
        std::uint32_t same = at;
        std::uint32_t stride = 1;
        while (range.to - same > stride && charAt(same + stride, range.depth) == c) {
            same += stride;
            stride *= 2;
        }
        std::uint32_t other = std::min(range.to, same + stride);
        while (other - same > 1) {
            const std::uint32_t middle = same + (other - same) / 2;
            (charAt(middle, range.depth) == c ? same : other) = middle;
        }
        take(c, keyRange{at, other, range.depth + 1});
        at = other;
    }
}

keyStates::keyStates(const keyAutomaton& keys) : keys_(keys) {
    const auto children = static_cast<std::uint32_t>(keys.firstChars_.size());
    hot_.reserve(children + 1);
    cold_.reserve(children + 1);
    edges_.reserve(children);
    hot_.push_back({1, static_cast<std::uint16_t>(children), 0, true, unknown, root, -1});
    cold_.push_back({{0, static_cast<std::uint32_t>(keys.keys_.size()), 0}, root, 0});
    std::fill(std::begin(fromRoot_), std::end(fromRoot_), root);
    // One character deep, a state falls back to the root, and the keys it
    // knows are its own.
    for (const keyAutomaton::keyRange& range : keys.firstChars_) {
        const unsigned char c = keys.charAt(range.from, 0);
        fromRoot_[c] = static_cast<state>(hot_.size());
        const std::int32_t own =
            keys.endsAt(range.from, 1) ? static_cast<std::int32_t>(keys.order_[range.from]) : -1;
        hot_.push_back({0, noChildren, 0, false, unknown, root, own});
        cold_.push_back({range, root, 0});
        edges_.push_back(c);
    }
}

keyStates::state keyStates::step(state from, unsigned char c) {
    state next = tailChild(from, c);
    if (next == unknown) {
        next = childOf(from, c);
    }
    if (next == root) {
        next = fromRoot_[c];
        // Each fallback reads one character less: the steps back are paid
        // for by the steps forward.
        for (state at = fallback(from); at != root && (chainChars(at) & charBit(c));
             at = fallback(at)) {
            if (const state child = childOf(at, c); child != root) {
                next = child;
                break;
            }
        }
    }
    hot_[from].lastChar = c;
    hot_[from].lastNext = next;
    return next;
}

// The characters of the children of a state and of all its fallbacks but
// the root, as bits: what none of them has a child for leads where it leads
// from the root. Worked out down the fallbacks to one known.
std::uint64_t keyStates::chainChars(state s) {
    state at = s;
    while (!hot_[at].charsKnown) {
        masking_.push_back(at);
        at = fallback(at);
    }
    std::uint64_t chars = cold_[at].chainChars;
    for (; !masking_.empty(); masking_.pop_back()) {
        const state waiting = masking_.back();
        if (hot_[waiting].children == noChildren) {
            makeChildren(waiting);
        }
        const hotState& here = hot_[waiting];
        for (std::uint32_t e = here.firstChild - 1; e < here.firstChild - 1 + here.children; ++e) {
            chars |= charBit(edges_[e]);
        }
        cold_[waiting].chainChars = chars;
        hot_[waiting].charsKnown = true;
    }
    return chars;
}

keyStates::state keyStates::childOf(state s, unsigned char c) {
    if (hot_[s].children == noChildren) {
        makeChildren(s);
    }
    const hotState& here = hot_[s];
    const unsigned char* first = edges_.data() + (here.firstChild - 1);
    const unsigned char* last = first + here.children;
    const unsigned char* found = std::lower_bound(first, last, c);
    if (found != last && *found == c) {
        return static_cast<state>(found - edges_.data()) + 1;
    }
    return root;
}

// A run that leads deep into one key makes a state for each character it
// reads: that state is made here at once, with its fallback and first key,
// where its parent falls back to the root, as it mostly does. Unknown where
// it is not such a state.
keyStates::state keyStates::tailChild(state from, unsigned char c) {
    if (hot_[from].children != noChildren || hot_[from].fallback != root) {
        return unknown;
    }
    const keyAutomaton::keyRange keys = cold_[from].keys;
    if (keys.to - keys.from != 1 || keys_.endsAt(keys.from, keys.depth) ||
        keys_.charAt(keys.from, keys.depth) != c) {
        return unknown;
    }
    makeRoom();
    const state fallsTo = fromRoot_[c];
    const state child = addState(c, {keys.from, keys.to, keys.depth + 1}, from, fallsTo);
    hot_[from].firstChild = child;
    hot_[from].children = 1;
    if (const std::int32_t known = hot_[fallsTo].firstKey; known != unknownKey) {
        hot_[child].firstKey = withOwnKey(child, known);
    }
    return child;
}

// Field by field: a whole state built aside and copied in waits on the
// stores that built it, which costs runs that lead deep a third of their
// time. Room must have been made.
keyStates::state keyStates::addState(unsigned char c, keyAutomaton::keyRange keys, state parent,
                                     state fallsTo) {
    const auto s = static_cast<state>(hot_.size());
    hotState& here = hot_.emplace_back();
    here.children = noChildren;
    here.lastNext = unknown;
    here.fallback = fallsTo;
    here.firstKey = unknownKey;
    coldState& there = cold_.emplace_back();
    there.keys = keys;
    there.parent = parent;
    edges_.push_back(c);
    return s;
}

void keyStates::makeRoom() {
    // A run that makes more than some thousands of states may make many:
    // copying the lists as they grow would cost more than the states they
    // hold, so room is then made once for as many as the keys can have,
    // which is only touched where used. Few states stay in little room.
    constexpr std::size_t mostChildren = 256;
    constexpr std::size_t some = 8192;
    if (hot_.capacity() - hot_.size() < mostChildren) {
        const std::size_t room = hot_.size() < some ? 2 * hot_.capacity() : keys_.mostStates_;
        hot_.reserve(std::max(room, hot_.size() + mostChildren));
        cold_.reserve(hot_.capacity());
        edges_.reserve(hot_.capacity());
    }
}

void keyStates::makeChildren(state s) {
    makeRoom();
    const auto first = static_cast<state>(hot_.size());
    auto make = [&](unsigned char c, keyAutomaton::keyRange range) {
        addState(c, range, s, unknown);
    };
    const keyAutomaton::keyRange keys = cold_[s].keys;
    // Past the characters keys share, one key goes on alone.
    if (keys.to - keys.from == 1) {
        if (!keys_.endsAt(keys.from, keys.depth)) {
            make(keys_.charAt(keys.from, keys.depth), {keys.from, keys.to, keys.depth + 1});
        }
    } else {
        keys_.forEachNext(keys, make);
    }
    hot_[s].firstChild = first;
    hot_[s].children = static_cast<std::uint16_t>(hot_.size() - first);
}

// The longest proper suffix of what a state has read that is a state too:
// the child, for the state's last character, of the first of its parent's
// fallbacks to have one. Worked out without recursion, as keys may be long:
// a state whose parent's fallback, or one of theirs, is not known yet waits
// on the stack until it is.
keyStates::state keyStates::findFallback(state s) {
    // Mostly the fallbacks on the way are known already.
    if (state at = hot_[cold_[s].parent].fallback; at != unknown) {
        if (const state found = fallbackThrough(at, edges_[s - 1]); found != unknown) {
            return hot_[s].fallback = found;
        }
    }
    pending_.push_back({s, unknown});
    while (!pending_.empty()) {
        const state v = pending_.back().s;
        if (hot_[v].fallback != unknown) {
            pending_.pop_back();
            continue;
        }
        state at = pending_.back().at;
        if (at == unknown) {
            // Not the root's child: those fall back to the root already.
            const state parent = cold_[v].parent;
            at = hot_[parent].fallback;
            if (at == unknown) {
                pending_.push_back({parent, unknown});
                continue;
            }
        }
        if (const state found = fallbackThrough(at, edges_[v - 1]); found != unknown) {
            hot_[v].fallback = found;
        } else {
            pending_.back().at = at;
            pending_.push_back({at, unknown});
        }
    }
    return hot_[s].fallback;
}

// Down the fallbacks from `at` to the first with a child for `c`: that
// child, or where `c` leads from the root. Unknown where a fallback on the
// way is not known yet, with `at` left at that state.
keyStates::state keyStates::fallbackThrough(state& at, unsigned char c) {
    while (true) {
        if (at == root) {
            return fromRoot_[c];
        }
        if (const state child = childOf(at, c); child != root) {
            return child;
        }
        if (hot_[at].fallback == unknown) {
            return unknown;
        }
        at = hot_[at].fallback;
    }
}

// A state's first key is its own or that of its fallback, whichever comes
// first; the fallbacks not known yet are walked down to one that is. Mostly
// the fallback's is known: a run that leads deep reaches each state from
// one it read just before.
std::int32_t keyStates::findFirstKey(state s) {
    if (const std::int32_t known = hot_[fallback(s)].firstKey; known != unknownKey) {
        return hot_[s].firstKey = withOwnKey(s, known);
    }
    state at = s;
    while (hot_[at].firstKey == unknownKey) {
        waiting_.push_back(at);
        at = fallback(at);
    }
    std::int32_t known = hot_[at].firstKey;
    for (; !waiting_.empty(); waiting_.pop_back()) {
        const state waiting = waiting_.back();
        known = withOwnKey(waiting, known);
        hot_[waiting].firstKey = known;
    }
    return known;
}

std::int32_t keyStates::withOwnKey(state s, std::int32_t known) const {
    const keyAutomaton::keyRange range = cold_[s].keys;
    if (!keys_.endsAt(range.from, range.depth)) {
        return known;
    }
    const auto own = static_cast<std::int32_t>(keys_.order_[range.from]);
    return known < 0 ? own : std::min(known, own);
}

keyWindow::keyWindow(const keyAutomaton& keys, std::string_view text)
    : states_(keys), longestKey_(keys.longestKey()), text_(text),
      width_(std::max<std::size_t>(16384, 4 * keys.longestKey())) {}

// guarded by bench/grammar_families_bench.cpp: BM_manyLongKeysOfItsCharacters
void keyWindow::fill(std::size_t position) {
    from_ = position;
    const std::size_t to = position + std::min(width_, text_.size() - position);
    const std::size_t readFrom = to + std::min(longestKey_, text_.size() - to);
    found_.resize(to - position);
    // As locals, which the states made on the way cannot move, they need
    // not be read again after each.
    const auto* text = reinterpret_cast<const unsigned char*>(text_.data());
    std::int32_t* found = found_.data();
    keyStates::state at = keyStates::root;
    for (std::size_t q = readFrom; q > to; --q) {
        at = states_.next(at, text[q - 1]);
    }
    for (std::size_t q = to; q > position; --q) {
        at = states_.next(at, text[q - 1]);
        found[q - 1 - position] = states_.firstKey(at);
    }
}
