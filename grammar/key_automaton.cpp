#include "grammar/key_automaton.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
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
    const auto count = static_cast<std::uint32_t>(keys_.size());
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    sortRoom room;
    sortNext(order_, {0, count, 0}, room);
    forEachNext(order_, {0, count, 0},
                [&](unsigned char, keyRange range) { firstChars_.push_back(range); });
    // The states one character deep know their own keys at once.
    for (const keyRange& range : firstChars_) {
        sortNext(order_, range, room);
    }
}

// A sort of the reversals a character at a time, from their ends, as far as
// a run reaches: it reads no more of a key than tells it from the others,
// where comparing whole keys would read their common ends again and again.
void keyAutomaton::sortNext(order& sorted, keyRange range, sortRoom& room) const {
    const std::uint32_t size = range.to - range.from;
    if (size < 2) {
        return;
    }
    if (room.buckets.size() < size) {
        room.buckets.resize(size);
        room.spare.resize(size);
    }
    // Each key's bucket: 0 where it ends, which sorts first, else 1 + its
    // next character.
    std::uint16_t* marks = room.buckets.data();
    std::uint32_t* keys = sorted.data() + range.from;
    bool inOrder = true;
    std::uint16_t lowest = 0xFFFF;
    std::uint16_t highest = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        marks[i] =
            static_cast<std::uint16_t>(endsAt(sorted, range.from + i, range.depth)
                                           ? 0
                                           : 1 + charAt(sorted, range.from + i, range.depth));
        inOrder = inOrder && (i == 0 || marks[i - 1] <= marks[i]);
        lowest = std::min(lowest, marks[i]);
        highest = std::max(highest, marks[i]);
    }
    if (inOrder) {
        return;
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
        return;
    }
    // Counted over the buckets the keys fall in only: mostly a few letters.
    std::array<std::uint32_t, 258> starts;
    const std::uint32_t buckets = highest - lowest + 1U;
    std::fill(starts.begin(), starts.begin() + buckets + 1, 0);
    for (std::uint32_t i = 0; i < size; ++i) {
        ++starts[marks[i] - lowest + 1U];
    }
    std::partial_sum(starts.begin(), starts.begin() + buckets + 1, starts.begin());
    for (std::uint32_t i = 0; i < size; ++i) {
        room.spare[starts[marks[i] - lowest]++] = keys[i];
    }
    std::copy(room.spare.begin(), room.spare.begin() + size, keys);
}

template <class each>
void keyAutomaton::forEachNext(const order& sorted, keyRange range, each&& take) const {
    auto charAt = [&](std::uint32_t ordered, std::uint32_t depth) {
        return this->charAt(sorted, ordered, depth);
    };
    std::uint32_t at = range.from;
    // Equal keys, the only ones to end here, sort first.
    while (at < range.to && endsAt(sorted, at, range.depth)) {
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

keyStates::keyStates(const keyAutomaton& keys)
    : keys_(keys), order_(keys.order_),
      tailRoom_(keys.mostStates_ + (chunkMask + 1) * keys.keys_.size()) {
    const auto children = static_cast<std::uint32_t>(keys.firstChars_.size());
    hot_.reserve(children + 1);
    cold_.reserve(children + 1);
    edges_.reserve(children);
    hot_.push_back({1, static_cast<std::uint16_t>(children), 0, true, unknown, root, -1});
    cold_.push_back({{0, static_cast<std::uint32_t>(keys.keys_.size()), 0}, root, 0, true});
    std::fill(std::begin(fromRoot_), std::end(fromRoot_), root);
    // One character deep, a state falls back to the root, and the keys it
    // knows are its own.
    for (const keyAutomaton::keyRange& range : keys.firstChars_) {
        const unsigned char c = charAt(range.from, 0);
        fromRoot_[c] = static_cast<state>(hot_.size());
        const std::int32_t own =
            endsAt(range.from, 1) ? static_cast<std::int32_t>(order_[range.from]) : -1;
        hot_.push_back({0, noChildren, 0, false, unknown, root, own});
        cold_.push_back({range, root, 0, true});
        edges_.push_back(c);
    }
}

// guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlockOfItsCharacters
// Most characters are read at the root or at a state last left by the same
// character: those steps are kept short, and all others left to calls.
template <bool record>
keyStates::state keyStates::read(state at, const unsigned char* first, const unsigned char* last,
                                 std::int32_t* found) {
    // Made states move only in the calls, after which it is read again.
    const hotState* hot = hot_.data();
    for (const unsigned char* p = last; p != first;) {
        if (at == root) {
            // Characters that begin no key's reversal leave the root as it
            // is, and know no key.
            while (p != first && fromRoot_[p[-1]] == root) {
                --p;
                if constexpr (record) {
                    found[p - first] = -1;
                }
            }
            if (p == first) {
                break;
            }
        }
        --p;
        const unsigned char c = *p;
        if (at == root) {
            at = fromRoot_[c];
        } else if (!isInTail(at) && hot[at].lastChar == c && hot[at].lastNext != unknown) {
            at = hot[at].lastNext;
        } else {
            at = isInTail(at) ? stepInTail(at, c) : step(at, c);
            hot = hot_.data();
        }
        if (isInTail(at)) {
            if constexpr (record) {
                found[p - first] = firstKey(at);
            }
            // By value: a state held by reference would live in memory, at a
            // store for every character read.
            const tailRun run = alongTail<record>(at, first, p, found);
            p = run.p;
            at = run.at;
            hot = hot_.data();
            continue;
        }
        if constexpr (record) {
            std::int32_t key = hot[at].firstKey;
            if (key == unknownKey) {
                key = findFirstKey(at);
                hot = hot_.data();
            }
            found[p - first] = key;
        }
    }
    return at;
}

template keyStates::state keyStates::read<false>(state, const unsigned char*, const unsigned char*,
                                                 std::int32_t*);
template keyStates::state keyStates::read<true>(state, const unsigned char*, const unsigned char*,
                                                std::int32_t*);

namespace {

// How many characters before `a` and before `b` are the same, up to `most`.
std::size_t sameBefore(const unsigned char* a, const unsigned char* b, std::size_t most) {
    std::size_t same = 0;
    // A word at a time: a run that leads deep reads hundreds.
    constexpr std::size_t word = sizeof(std::uint64_t);
    while (most - same >= word) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a - same - word, word);
        std::memcpy(&y, b - same - word, word);
        if (x != y) {
            break;
        }
        same += word;
    }
    while (same < most &&
           a[-1 - static_cast<std::ptrdiff_t>(same)] == b[-1 - static_cast<std::ptrdiff_t>(same)]) {
        ++same;
    }
    return same;
}

} // namespace

// guarded by bench/grammar_families_bench.cpp: BM_manyLongKeysInItsText
// A run that leads deep into one key reads as much of the text as goes on
// with it at once, with no state to make: the first key of each place is
// its record's, learnt once.
template <bool record>
keyStates::tailRun keyStates::alongTail(state at, const unsigned char* first,
                                        const unsigned char* p, std::int32_t* found) {
    const std::uint32_t tail = tailIndexOf(at);
    const std::uint32_t from = at & ~inTail;
    const tailKey& start = tails_[tail];
    // The characters of the key still to read end at `left`.
    const std::uint32_t left = start.length - depthIn(start, at);
    const auto read = static_cast<std::uint32_t>(
        sameBefore(p, start.chars + left, std::min<std::size_t>(left, p - first)));
    const std::uint32_t to = from + read;
    const std::int32_t own = read == left ? start.key : -1;
    for (std::uint32_t chunk = (from >> chunkShift) + 1; chunk <= to >> chunkShift; ++chunk) {
        tailAt_[chunk] = tail;
    }
    learnThrough(tail, to);
    if constexpr (record) {
        std::int32_t* out = found + (p - first);
        std::uint32_t r = from + 1;
        while (r <= to) {
            // Where a whole chunk falls back to the root, no key is known
            // in it but the tail's own, at its end.
            if ((r & chunkMask) == 0 && to - r > chunkMask && atRoot_[r >> chunkShift] == ~0ULL) {
                std::fill(out - (r - from) - chunkMask, out - (r - from) + 1, -1);
                r += chunkMask + 1;
                continue;
            }
            std::int32_t key = fallsToRoot(r) ? (r == to ? own : -1) : records_[r].firstKey;
            if (key == unknownKey) {
                key = findFirstKey(r | inTail);
            }
            out[-static_cast<std::ptrdiff_t>(r - from)] = key;
            ++r;
        }
    }
    return {p - read, to | inTail};
}

// The records of a tail learn their fallbacks in the order of their depth,
// through `to`: a run may enter a tail below records not learnt yet, through
// a fallback.
void keyStates::learnThrough(std::uint32_t tail, std::uint32_t to) {
    while (tails_[tail].base + tails_[tail].known <= to) {
        const tailKey& key = tails_[tail];
        const std::uint32_t r = key.base + key.known;
        learnTailState(tail, key.chars[key.length - depthIn(key, r)]);
    }
}

// The next record of a tail, reached by `c`: mostly the fallback of the one
// before is the root, and where `c` leads from there is one character deep.
void keyStates::learnTailState(std::uint32_t tail, unsigned char c) {
    tailKey& key = tails_[tail];
    const std::uint32_t r = key.base + key.known;
    // The record before is learnt already, as records are learnt in order.
    const state before = key.known == 0       ? hot_[key.head].fallback
                         : fallsToRoot(r - 1) ? root
                                              : records_[r - 1].fallback;
    if (before != root) {
        findFallback(r | inTail);
        return;
    }
    const state to = fromRoot_[c];
    if (to != root) {
        records_[r] = {to, withOwnKey(r | inTail, hot_[to].firstKey)};
    }
    learnt(r, to == root);
    ++key.known;
}

keyStates::state keyStates::deeperInTail(state s, std::uint32_t tail) {
    const state deeper = s + 1;
    if ((deeper & chunkMask) == 0) {
        tailAt_[(deeper & ~inTail) >> chunkShift] = tail;
    }
    return deeper;
}

keyStates::state keyStates::makeTail(state head, keyAutomaton::keyRange keys) {
    if (!records_) {
        // Left as it is: pages of it no run reaches are never touched.
        records_.reset(new tailState[tailRoom_]);
        tailAt_.resize((tailRoom_ >> chunkShift) + 1);
        atRoot_.reset(new std::uint64_t[tailAt_.size()]);
    }
    const std::uint32_t base = (nextRecord_ + chunkMask) & ~chunkMask;
    const std::string_view key = keys_.keys_[order_[keys.from]];
    const auto length = static_cast<std::uint32_t>(key.size());
    nextRecord_ = base + (length - keys.depth);
    const auto tail = static_cast<std::uint32_t>(tails_.size());
    tails_.push_back({reinterpret_cast<const unsigned char*>(key.data()), length, keys.depth, head,
                      base, 0, static_cast<std::int32_t>(order_[keys.from])});
    tailAt_[base >> chunkShift] = tail;
    return base | inTail;
}

// What is not the next character of the key leads where it leads from the
// first fallback, down from this state, that has a child for it.
keyStates::state keyStates::stepInTail(state from, unsigned char c) {
    state at = from;
    while (isInTail(at)) {
        if (const state child = childOf(at, c); child != root) {
            return child;
        }
        at = fallback(at);
    }
    return at == root ? fromRoot_[c] : next(at, c);
}

keyStates::state keyStates::step(state from, unsigned char c) {
    state next = childOf(from, c);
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
// from the root. Worked out down the fallbacks to one known; a fallback in a
// tail may have any.
std::uint64_t keyStates::chainChars(state s) {
    state at = s;
    while (!isInTail(at) && !hot_[at].charsKnown) {
        masking_.push_back(at);
        at = fallback(at);
    }
    std::uint64_t chars = isInTail(at) ? ~std::uint64_t{0} : cold_[at].chainChars;
    for (; !masking_.empty(); masking_.pop_back()) {
        const state waiting = masking_.back();
        if (hot_[waiting].children == noChildren) {
            makeChildren(waiting);
        }
        const hotState& here = hot_[waiting];
        if (here.children == oneTail) {
            const keyAutomaton::keyRange keys = cold_[waiting].keys;
            chars |= charBit(charAt(keys.from, keys.depth));
        } else {
            for (std::uint32_t e = here.firstChild - 1; e < here.firstChild - 1 + here.children;
                 ++e) {
                chars |= charBit(edges_[e]);
            }
        }
        cold_[waiting].chainChars = chars;
        hot_[waiting].charsKnown = true;
    }
    return chars;
}

keyStates::state keyStates::childOf(state s, unsigned char c) {
    if (isInTail(s)) {
        const std::uint32_t tail = tailIndexOf(s);
        const tailKey& key = tails_[tail];
        const std::uint32_t depth = depthIn(key, s);
        return depth < key.length && key.chars[key.length - 1 - depth] == c ? deeperInTail(s, tail)
                                                                            : root;
    }
    if (hot_[s].children == noChildren) {
        makeChildren(s);
    }
    const hotState& here = hot_[s];
    if (here.children == oneTail) {
        const keyAutomaton::keyRange keys = cold_[s].keys;
        return charAt(keys.from, keys.depth) == c ? here.firstChild : root;
    }
    const unsigned char* first = edges_.data() + (here.firstChild - 1);
    const unsigned char* last = first + here.children;
    const unsigned char* found = std::lower_bound(first, last, c);
    if (found != last && *found == c) {
        return static_cast<state>(found - edges_.data()) + 1;
    }
    return root;
}

// Field by field: a whole state built aside and copied in waits on the
// stores that built it. Room must have been made.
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
    there.keysSorted = false;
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
    const keyAutomaton::keyRange keys = cold_[s].keys;
    // Past the characters keys share, one key goes on alone, in a tail,
    // unless its records could not be told from made states.
    if (keys.to - keys.from == 1 && tailRoom_ < inTail) {
        const bool ends = endsAt(keys.from, keys.depth);
        const state child = ends ? static_cast<state>(hot_.size()) : makeTail(s, keys);
        hot_[s].firstChild = child;
        hot_[s].children = ends ? 0 : oneTail;
        return;
    }
    makeRoom();
    const auto first = static_cast<state>(hot_.size());
    sortKeysOf(s);
    keys_.forEachNext(order_, keys, [&](unsigned char c, keyAutomaton::keyRange range) {
        addState(c, range, s, unknown);
    });
    hot_[s].firstChild = first;
    hot_[s].children = static_cast<std::uint16_t>(hot_.size() - first);
}

void keyStates::sortKeysOf(state s) {
    if (!cold_[s].keysSorted) {
        keys_.sortNext(order_, cold_[s].keys, sortRoom_);
        cold_[s].keysSorted = true;
    }
}

keyStates::state keyStates::knownFallback(state s) const {
    if (!isInTail(s)) {
        return hot_[s].fallback;
    }
    const tailKey& key = tailOf(s);
    const std::uint32_t r = s & ~inTail;
    if (r - key.base >= key.known) {
        return unknown;
    }
    return fallsToRoot(r) ? root : records_[r].fallback;
}

// A tail's records learn their fallbacks in the order of their depth, as
// each waits on its parent's.
void keyStates::setFallback(state s, state to) {
    if (!isInTail(s)) {
        hot_[s].fallback = to;
        return;
    }
    const std::uint32_t r = s & ~inTail;
    if (to != root) {
        records_[r] = {to, unknownKey};
    }
    learnt(r, to == root);
    ++tails_[tailIndexOf(s)].known;
}

keyStates::state keyStates::parentOf(state s) const {
    if (!isInTail(s)) {
        return cold_[s].parent;
    }
    const tailKey& key = tailOf(s);
    return (s & ~inTail) == key.base ? key.head : s - 1;
}

unsigned char keyStates::edgeOf(state s) const {
    if (!isInTail(s)) {
        return edges_[s - 1];
    }
    const tailKey& key = tailOf(s);
    return key.chars[key.length - depthIn(key, s)];
}

// The longest proper suffix of what a state has read that is a state too:
// the child, for the state's last character, of the first of its parent's
// fallbacks to have one. Worked out without recursion, as keys may be long:
// a state whose parent's fallback, or one of theirs, is not known yet waits
// on the stack until it is.
keyStates::state keyStates::findFallback(state s) {
    // Mostly the fallbacks on the way are known already.
    if (state at = knownFallback(parentOf(s)); at != unknown) {
        if (const state found = fallbackThrough(at, edgeOf(s)); found != unknown) {
            setFallback(s, found);
            return found;
        }
    }
    pending_.push_back({s, unknown});
    while (!pending_.empty()) {
        const state v = pending_.back().s;
        if (knownFallback(v) != unknown) {
            pending_.pop_back();
            continue;
        }
        state at = pending_.back().at;
        if (at == unknown) {
            // Not the root's child: those fall back to the root already.
            const state parent = parentOf(v);
            at = knownFallback(parent);
            if (at == unknown) {
                pending_.push_back({parent, unknown});
                continue;
            }
        }
        if (const state found = fallbackThrough(at, edgeOf(v)); found != unknown) {
            setFallback(v, found);
        } else {
            pending_.back().at = at;
            pending_.push_back({at, unknown});
        }
    }
    return knownFallback(s);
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
        const state known = knownFallback(at);
        if (known == unknown) {
            return unknown;
        }
        at = known;
    }
}

// Only where the state's fallback is known.
std::int32_t keyStates::knownFirstKey(state s) const {
    if (!isInTail(s)) {
        return hot_[s].firstKey;
    }
    const std::uint32_t r = s & ~inTail;
    if (r - tailOf(s).base >= tailOf(s).known) {
        return unknownKey;
    }
    return fallsToRoot(r) ? ownKeyInTail(s) : records_[r].firstKey;
}

void keyStates::setFirstKey(state s, std::int32_t key) {
    if (isInTail(s)) {
        if (!fallsToRoot(s & ~inTail)) {
            records_[s & ~inTail].firstKey = key;
        }
    } else {
        hot_[s].firstKey = key;
    }
}

// A state's first key is its own or that of its fallback, whichever comes
// first; the fallbacks not known yet are walked down to one that is. Mostly
// the fallback's is known: a run that leads deep reaches each state from
// one it read just before.
std::int32_t keyStates::findFirstKey(state s) {
    if (const std::int32_t known = knownFirstKey(fallback(s)); known != unknownKey) {
        const std::int32_t first = withOwnKey(s, known);
        setFirstKey(s, first);
        return first;
    }
    state at = s;
    while (knownFirstKey(at) == unknownKey) {
        waiting_.push_back(at);
        at = fallback(at);
    }
    std::int32_t known = knownFirstKey(at);
    for (; !waiting_.empty(); waiting_.pop_back()) {
        const state waiting = waiting_.back();
        known = withOwnKey(waiting, known);
        setFirstKey(waiting, known);
    }
    return known;
}

std::int32_t keyStates::withOwnKey(state s, std::int32_t known) {
    std::int32_t own = -1;
    if (isInTail(s)) {
        own = ownKeyInTail(s);
    } else {
        // A key that ends here sorts first once the state's keys are sorted
        // on their next character, as making its children does.
        sortKeysOf(s);
        const keyAutomaton::keyRange range = cold_[s].keys;
        if (endsAt(range.from, range.depth)) {
            own = static_cast<std::int32_t>(order_[range.from]);
        }
    }
    if (own < 0) {
        return known;
    }
    return known < 0 ? own : std::min(known, own);
}

keyWindow::keyWindow(const keyAutomaton& keys, std::string_view text)
    : states_(keys), longestKey_(keys.longestKey()), text_(text),
      width_(std::max<std::size_t>(16384, 4 * keys.longestKey())) {}

// guarded by bench/grammar_families_bench.cpp: BM_manyLongKeysOfItsCharacters
std::uint32_t keyWindow::beginningsOfSixteen(std::size_t position) const {
    const std::size_t at = position - from_;
    if (at >= filled_ || filled_ - at < 16) {
        return 0xFFFF;
    }
#if defined(__SSE2__)
    const auto* found = reinterpret_cast<const __m128i*>(found_.get() + at);
    const __m128i none = _mm_set1_epi32(-1);
    const __m128i low = _mm_packs_epi32(_mm_cmpgt_epi32(_mm_loadu_si128(found), none),
                                        _mm_cmpgt_epi32(_mm_loadu_si128(found + 1), none));
    const __m128i high = _mm_packs_epi32(_mm_cmpgt_epi32(_mm_loadu_si128(found + 2), none),
                                         _mm_cmpgt_epi32(_mm_loadu_si128(found + 3), none));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
#else
    std::uint32_t begins = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        begins |= static_cast<std::uint32_t>(found_[at + i] >= 0) << i;
    }
    return begins;
#endif
}

void keyWindow::fill(std::size_t position) {
    from_ = position;
    const std::size_t to = position + std::min(width_, text_.size() - position);
    const std::size_t readFrom = to + std::min(longestKey_, text_.size() - to);
    // No more room than the rest of the text needs: a short text's rewrite
    // then stays below the heap size at which freeing gives pages back.
    if (to - position > room_) {
        room_ = to - position;
        found_.reset(new std::int32_t[room_]);
    }
    filled_ = to - position;
    const auto* text = reinterpret_cast<const unsigned char*>(text_.data());
    const keyStates::state at =
        states_.read<false>(keyStates::root, text + to, text + readFrom, nullptr);
    states_.read<true>(at, text + position, text + to, found_.get());
}
