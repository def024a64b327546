// Which of many keys, the first in their order, begins a text at a position,
// at a cost per position that does not grow with the number or the length
// of the keys.
//
// The keys that begin the text at p are those whose reversal ends the text
// read backwards down to p: an Aho-Corasick automaton over the reversed keys,
// run backwards, knows them all at once from its state. It is run over a
// window of positions at a time, from a little past the window's end, since
// no key reaches further than its own length.
//
// Only the states a run reaches are made, as it reaches them: making them
// all would cost as much as every character of the keys, where a text often
// leads a few characters into them. What all runs share is made once: the
// keys sorted by their last two characters, and the states one character
// deep.
// Each run sorts the keys under a state on their next character as it makes
// the state's children, so that the keys under each state are a range of
// them.
//
//     keyAutomaton keys({"ab", "a"});
//     keyWindow window(keys, text);
//     int first = window.firstKeyAt(position); // -1 when none begins there
//
// Threads: a keyAutomaton is only read once made; each thread keeps its own
// keyWindow, which makes its own states.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class keyAutomaton {
  public:
    // Keys must not be empty and must outlive the automaton; their order is
    // that of `keys`.
    explicit keyAutomaton(const std::vector<std::string_view>& keys);

    std::size_t longestKey() const { return longestKey_; }

  private:
    friend class keyStates;

    // The keys that share their last `depth` characters.
    struct keyRange {
        std::uint32_t from; // in order_
        std::uint32_t to;
        std::uint32_t depth;
    };
    // Indices of keys_, sorted by their reversals as far as the ranges in
    // them are: of equal keys the first in their order comes first, and a
    // key before those it is a suffix of.
    using order = std::vector<std::uint32_t>;
    unsigned char charAt(const order& sorted, std::uint32_t ordered, std::uint32_t depth) const {
        const std::string_view key = keys_[sorted[ordered]];
        return static_cast<unsigned char>(key[key.size() - 1 - depth]);
    }
    bool endsAt(const order& sorted, std::uint32_t ordered, std::uint32_t depth) const {
        return keys_[sorted[ordered]].size() == depth;
    }
    // What sorting a range needs, kept from one range to the next.
    struct sortRoom {
        std::vector<std::uint16_t> buckets;
        std::vector<std::uint32_t> spare;
    };
    // Sorts the keys of `range`, which share their last `depth` characters,
    // on the next one, those that end there first.
    void sortNext(order& sorted, keyRange range, sortRoom& room) const;
    // The next characters of the keys in `range`, sorted on them, each with
    // its keys, in the order of the characters; keys that end there are
    // left out.
    template <class each> void forEachNext(const order& sorted, keyRange range, each&& take) const;

    std::vector<std::string_view> keys_;
    // On their last two characters.
    order order_;
    std::vector<keyRange> firstChars_;
    std::size_t longestKey_ = 0;
    // One for each character of the keys, and the root.
    std::size_t mostStates_ = 1;
};

// The states of one run's automaton, made as they are first reached.
//
// Below a state under which only one key lies, a run can only follow that
// key: those states are not made but stand for themselves as places in the
// key, each with its fallback and first key worked out as a run first needs
// them, in the order of their depth.
class keyStates {
  public:
    using state = std::uint32_t;
    static constexpr state root = 0;

    explicit keyStates(const keyAutomaton& keys);

    // Reads the text from `last` back to `first` from `at`, and gives the
    // state it ends in; with `found`, the first key of each state reached,
    // at the place of its character from `first`.
    template <bool record>
    state read(state at, const unsigned char* first, const unsigned char* last,
               std::int32_t* found);

  private:
    static constexpr std::uint32_t unknown = 0xFFFFFFFF;
    static constexpr std::int32_t unknownKey = -2;
    // A state in the tail of one key: the place of its record.
    static constexpr state inTail = 0x80000000U;
    static bool isInTail(state s) { return (s & inTail) != 0; }

    state next(state from, unsigned char c) {
        if (from == root) {
            return fromRoot_[c];
        }
        if (isInTail(from)) {
            return stepInTail(from, c);
        }
        const hotState& here = hot_[from];
        return here.lastChar == c && here.lastNext != unknown ? here.lastNext : step(from, c);
    }
    // The first key, in their order, that is a suffix of what the state has
    // read; -1 for none.
    std::int32_t firstKey(state s) {
        const std::int32_t known = isInTail(s) ? knownFirstKey(s) : hot_[s].firstKey;
        return known != unknownKey ? known : findFirstKey(s);
    }

    // What a run reads of a state at each step. The children of a state are
    // made together, in the order of their characters, once it is first
    // asked for one: state s is reached by the character edges_[s - 1]. A
    // state under which one key lies has one child in that key's tail.
    struct hotState {
        state firstChild;       // for oneTail, the child itself
        std::uint16_t children; // noChildren until they are made
        unsigned char lastChar; // the last character read here, and where
        bool charsKnown;        // of its coldState
        state lastNext;         // it led (unknown before the first)
        state fallback;         // unknown until it is asked for
        std::int32_t firstKey;  // unknownKey until it is asked for
    };
    static constexpr std::uint16_t noChildren = 0xFFFF;
    static constexpr std::uint16_t oneTail = 0xFFFE;

    // The states below a made one, `head`, under which one key lies. Their
    // records follow each other from `base`, one for each depth; those
    // below `known` hold their fallbacks.
    struct tailKey {
        const unsigned char* chars; // of the key
        std::uint32_t length;
        std::uint32_t headDepth;
        state head;
        std::uint32_t base;
        std::uint32_t known;
        std::int32_t key;
    };
    struct tailState {
        state fallback;
        std::int32_t firstKey; // unknownKey until it is asked for
    };
    // The records of each tail begin a chunk, so that a chunk tells whose
    // they are.
    static constexpr std::uint32_t chunkShift = 6;
    static constexpr std::uint32_t chunkMask = (1U << chunkShift) - 1;

    // Where a run along a tail stopped, and the state it stopped in.
    struct tailRun {
        const unsigned char* p;
        state at;
    };
    template <bool record>
    tailRun alongTail(state at, const unsigned char* first, const unsigned char* p,
                      std::int32_t* found);
    void learnThrough(std::uint32_t tail, std::uint32_t to);
    void learnTailState(std::uint32_t tail, unsigned char c);
    // Most records of a long tail fall back to the root, as nothing the key
    // reads there begins a key: those are a bit, and their records are left
    // untouched.
    bool fallsToRoot(std::uint32_t r) const {
        return ((atRoot_[r >> chunkShift] >> (r & chunkMask)) & 1U) != 0;
    }
    // In the order of the records of a chunk.
    void learnt(std::uint32_t r, bool toRoot) {
        std::uint64_t& bits = atRoot_[r >> chunkShift];
        bits = ((r & chunkMask) == 0 ? 0 : bits) | (std::uint64_t{toRoot} << (r & chunkMask));
    }
    std::uint32_t tailIndexOf(state s) const { return tailAt_[(s & ~inTail) >> chunkShift]; }
    const tailKey& tailOf(state s) const { return tails_[tailIndexOf(s)]; }
    static std::uint32_t depthIn(const tailKey& tail, state s) {
        return tail.headDepth + 1 + ((s & ~inTail) - tail.base);
    }
    state deeperInTail(state s, std::uint32_t tail);
    state makeTail(state head, keyAutomaton::keyRange keys);
    state stepInTail(state from, unsigned char c);

    state step(state from, unsigned char c);
    static std::uint64_t charBit(unsigned char c) { return std::uint64_t{1} << (c & 63); }
    std::uint64_t chainChars(state s);
    // The child of `s` for `c`, or root for none.
    state childOf(state s, unsigned char c);
    void makeChildren(state s);
    // Room for the most children a state can have.
    void makeRoom();
    state addState(unsigned char c, keyAutomaton::keyRange keys, state parent, state fallsTo);
    state knownFallback(state s) const;
    state fallback(state s) {
        const state known = knownFallback(s);
        return known != unknown ? known : findFallback(s);
    }
    void setFallback(state s, state to);
    state parentOf(state s) const;
    unsigned char edgeOf(state s) const;
    state findFallback(state s);
    state fallbackThrough(state& at, unsigned char c);
    std::int32_t knownFirstKey(state s) const;
    void setFirstKey(state s, std::int32_t key);
    std::int32_t findFirstKey(state s);
    // The first of `known` and the key that ends at `s`, if one does.
    std::int32_t withOwnKey(state s, std::int32_t known);
    std::int32_t ownKeyInTail(state s) const {
        const tailKey& key = tailOf(s);
        return depthIn(key, s) == key.length ? key.key : -1;
    }

    const keyAutomaton& keys_;
    // This run's own, which it sorts further as it makes states.
    keyAutomaton::order order_;
    keyAutomaton::sortRoom sortRoom_;
    unsigned char charAt(std::uint32_t ordered, std::uint32_t depth) const {
        return keys_.charAt(order_, ordered, depth);
    }
    bool endsAt(std::uint32_t ordered, std::uint32_t depth) const {
        return keys_.endsAt(order_, ordered, depth);
    }
    std::vector<hotState> hot_;
    // What making children and fallbacks reads of a state.
    struct coldState {
        keyAutomaton::keyRange keys;
        state parent;
        std::uint64_t chainChars; // once charsKnown
        bool keysSorted;          // on their next character
    };
    void sortKeysOf(state s);
    std::vector<coldState> cold_;
    std::vector<unsigned char> edges_;
    state fromRoot_[256];
    std::vector<tailKey> tails_;
    // Each key has one tail at most, which begins a chunk.
    std::size_t tailRoom_;
    // Room for every tail the keys can have, only touched where reached.
    std::unique_ptr<tailState[]> records_;
    std::uint32_t nextRecord_ = 0;
    std::vector<std::uint32_t> tailAt_;       // for each chunk of records_
    std::unique_ptr<std::uint64_t[]> atRoot_; // likewise
    // States whose fallback waits on another's, with where each has looked.
    struct pending {
        state s;
        state at;
    };
    std::vector<pending> pending_;
    std::vector<state> waiting_;
    std::vector<state> masking_;
};

// The answers for one text, computed a window at a time. Each thread keeps
// its own.
class keyWindow {
  public:
    keyWindow(const keyAutomaton& keys, std::string_view text);

    int firstKeyAt(std::size_t position) {
        if (position - from_ >= filled_) {
            fill(position);
        }
        return found_[position - from_];
    }
    bool keyBegins(std::size_t position) { return firstKeyAt(position) >= 0; }
    // A bit for each of the sixteen positions from `position` where a key
    // begins, all of them where the window does not hold those positions.
    std::uint32_t beginningsOfSixteen(std::size_t position) const;

  private:
    void fill(std::size_t position);

    keyStates states_;
    std::size_t longestKey_;
    std::string_view text_;
    std::size_t width_;
    std::size_t from_ = 0;
    // Room for a window, each filled before it is read.
    std::unique_ptr<std::int32_t[]> found_;
    std::size_t room_ = 0;
    std::size_t filled_ = 0;
};
