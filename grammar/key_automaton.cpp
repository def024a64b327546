#include "grammar/key_automaton.h"

#include <algorithm>
#include <cassert>
#include <new>

keyAutomaton::keyAutomaton(const std::vector<std::string_view>& keys, std::size_t denseMoves) {
    std::size_t total = 1;
    for (std::string_view key : keys) {
        total += key.size();
    }
    nodes_.reserve(total);
    nodes_.emplace_back();
    nodes_[root].failure = root;
    fromRoot_.fill(root);
    keyEnds_.reserve(keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::string_view key = keys[index];
        if (key.empty()) {
            keyEnds_.push_back(none);
            continue;
        }
        longest_ = std::max(longest_, key.size());
        state at = root;
        std::size_t i = key.size();
        for (; i > 0; --i) {
            const state next = child(at, static_cast<unsigned char>(key[i - 1]));
            if (next == none) {
                break;
            }
            at = next;
        }
        // The rest of the key is new: a chain of states, each the only
        // child of the one before.
        if (i > 0) {
            at = addChain(at, key.substr(0, i));
        }
        // Of equal keys, the first one.
        if (nodes_[at].firstKey < 0) {
            nodes_[at].firstKey = static_cast<int>(index);
        }
        keyEnds_.push_back(at);
    }
    linkFailures();
    std::size_t mostChildren = 0; // of a state past the root
    for (state s = 1; s < nodes_.size(); ++s) {
        mostChildren = std::max(mostChildren, childCount(s));
    }
    makeDense(denseMoves, mostChildren);
}

keyAutomaton::state keyAutomaton::child(state parent, unsigned char symbol) const {
    if (parent == root) {
        return fromRoot_[symbol] == root ? none : fromRoot_[symbol];
    }
    for (state c = nodes_[parent].firstChild; c != none; c = nodes_[c].nextSibling) {
        if (nodes_[c].symbol == symbol) {
            return c;
        }
    }
    return none;
}

std::size_t keyAutomaton::childCount(state parent) const {
    std::size_t count = 0;
    for (state c = nodes_[parent].firstChild; c != none; c = nodes_[c].nextSibling) {
        ++count;
    }
    return count;
}

keyAutomaton::state keyAutomaton::addChain(state parent, std::string_view backwards) {
    if (backwards.size() >= none - 1 - nodes_.size()) {
        throw std::bad_alloc();
    }
    const auto first = static_cast<state>(nodes_.size());
    for (std::size_t i = backwards.size(); i-- > 0;) {
        const state below = i > 0 ? static_cast<state>(nodes_.size() + 1) : none;
        nodes_.emplace_back(below, none, backwards[i]);
    }
    nodes_[first].nextSibling = nodes_[parent].firstChild;
    nodes_[parent].firstChild = first;
    if (parent == root) {
        fromRoot_[nodes_[first].symbol] = first;
    }
    return static_cast<state>(nodes_.size() - 1);
}

// Where the text leads from `from` on reading `symbol`: the child, or the
// child of the longest failure link that has one.
keyAutomaton::state keyAutomaton::step(state from, unsigned char symbol) const {
    for (state at = from; at != root; at = nodes_[at].failure) {
        if (const state next = child(at, symbol); next != none) {
            return next;
        }
    }
    return fromRoot_[symbol];
}

// A state is linked once its failure link is known and its first key
// takes in that of the failure link. It can be linked once its parent is and
// the state its failure link leads to is: every failure link from there on
// is then known. Each run links one key's chain of states, in the order they
// stand in memory, as far down as that holds, and leaves the state it stops
// below in a queue; so does a state with more than one child. What a child
// of a queued state waits for is a child of a state linked before it, whose
// run went on to that child or left it in the queue ahead: once a state
// comes out of the queue, each of its children can be linked.
void keyAutomaton::linkFailures() {
    linkOrder_.reserve(nodes_.size() - 1);
    std::vector<state> waiting = {root};
    for (std::size_t next = 0; next < waiting.size(); ++next) {
        const state parent = waiting[next];
        for (state c = nodes_[parent].firstChild; c != none; c = nodes_[c].nextSibling) {
            if (!linked(c)) {
                linkDown(parent, c, waiting);
                assert(linked(c));
            }
        }
    }
    assert(linkOrder_.size() == nodes_.size() - 1);
}

// Links `at`, a child of `above`, and on down through each state's only
// child.
void keyAutomaton::linkDown(state above, state at, std::vector<state>& waiting) {
    for (;;) {
        const state failure = above == root ? root : step(nodes_[above].failure, nodes_[at].symbol);
        if (!linked(failure)) {
            waiting.push_back(above);
            return;
        }
        assert(failure != at);
        node& linking = nodes_[at];
        linking.failure = failure;
        const int inherited = nodes_[failure].firstKey;
        if (inherited >= 0 && (linking.firstKey < 0 || inherited < linking.firstKey)) {
            linking.firstKey = inherited;
        }
        linkOrder_.push_back(at);
        const state below = linking.firstChild;
        if (below == none) {
            return;
        }
        if (nodes_[below].nextSibling != none) {
            waiting.push_back(at);
            return;
        }
        above = at;
        at = below;
    }
}

// guarded by bench/grammar_families_bench.cpp: BM_1000RulesReadFromTheText,
// BM_30RulesReadFromTheText
// A step through the failure links looks at a state's children one by one;
// where some state past the root has many, each state keeps where every
// character leads, so that a step is one load. Elsewhere that load, which
// waits on the one before, is slower than the few the failure links take.
// A state leads where its failure link does, but through its own children;
// its row holds its first key, then the row each class of character leads
// to, by where that row begins.
void keyAutomaton::makeDense(std::size_t denseMoves, std::size_t mostChildren) {
    constexpr std::size_t manyChildren = 8;
    // A row holds at least as many classes as a state has children.
    if (mostChildren < manyChildren || nodes_.size() > denseMoves / (2 + mostChildren)) {
        return;
    }
    std::array<bool, 256> held{};
    for (std::size_t s = 1; s < nodes_.size(); ++s) {
        held[nodes_[s].symbol] = true;
    }
    std::size_t width = 2; // the first key and class 0
    for (std::size_t c = 0; c < held.size(); ++c) {
        classOf_[c] = held[c] ? static_cast<std::uint16_t>(width++) : 1;
    }
    if (nodes_.size() > denseMoves / width) {
        return;
    }
    const auto rowOf = [&](state s) { return static_cast<state>(s * width); };
    const auto linkChildren = [&](state s) {
        for (state c = nodes_[s].firstChild; c != none; c = nodes_[c].nextSibling) {
            moves_[rowOf(s) + classOf_[nodes_[c].symbol]] = rowOf(c);
        }
    };
    moves_.assign(nodes_.size() * width, rowOf(root));
    moves_[0] = static_cast<state>(nodes_[root].firstKey);
    linkChildren(root);
    for (state s : linkOrder_) {
        std::copy_n(moves_.data() + rowOf(nodes_[s].failure), width, moves_.data() + rowOf(s));
        moves_[rowOf(s)] = static_cast<state>(nodes_[s].firstKey);
        linkChildren(s);
    }
}

int keyAutomaton::firstKeyAt(std::string_view text, std::size_t at) const {
    assert(at <= text.size());
    const std::size_t end = at + std::min(longest_, text.size() - at);
    state s = root;
    for (std::size_t i = end; i > at;) {
        s = step(s, static_cast<unsigned char>(text[--i]));
    }
    return at < end ? nodes_[s].firstKey : -1;
}

void keyAutomaton::firstKeysIn(std::string_view text, std::size_t from, std::size_t to,
                               std::vector<int>& answers) const {
    assert(from <= to && to <= text.size());
    answers.assign(to - from, -1);
    if (longest_ == 0 || from == to) {
        return;
    }
    // A key that begins before `to` ends before `to - 1 + longest`.
    const std::size_t end = to - 1 + std::min(longest_, text.size() - (to - 1));
    if (!moves_.empty()) {
        denseFirstKeys(text, from, to, end, answers.data());
        return;
    }
    state s = root;
    for (std::size_t i = end; i > from;) {
        s = step(s, static_cast<unsigned char>(text[--i]));
        if (i < to) {
            answers[i - from] = nodes_[s].firstKey;
        }
    }
}

// The same through the rows of the dense form, read through locals that the
// answers' stores cannot change: a thousand keys of two characters cost
// four times less a character than through the failure links.
void keyAutomaton::denseFirstKeys(std::string_view text, std::size_t from, std::size_t to,
                                  std::size_t end, int* answers) const {
    const state* const moves = moves_.data();
    std::array<std::uint16_t, 256> classOf;
    std::copy(classOf_.begin(), classOf_.end(), classOf.begin());
    state row = 0;
    std::size_t i = end;
    for (; i > to;) {
        row = moves[row + classOf[static_cast<unsigned char>(text[--i])]];
    }
    for (; i > from;) {
        row = moves[row + classOf[static_cast<unsigned char>(text[--i])]];
        answers[i - from] = static_cast<int>(moves[row]);
    }
}

// Every state a text leads to holds the keys along its failure links too.
std::vector<bool> keyAutomaton::keysIn(const std::vector<std::string_view>& texts) const {
    std::vector<bool> reached(nodes_.size(), false);
    for (std::string_view text : texts) {
        state s = root;
        for (std::size_t i = text.size(); i > 0;) {
            s = step(s, static_cast<unsigned char>(text[--i]));
            reached[s] = true;
        }
    }
    for (std::size_t i = linkOrder_.size(); i-- > 0;) {
        const state s = linkOrder_[i];
        if (reached[s]) {
            reached[nodes_[s].failure] = true;
        }
    }
    std::vector<bool> found(keyEnds_.size(), false);
    for (std::size_t key = 0; key < keyEnds_.size(); ++key) {
        found[key] = keyEnds_[key] != none && reached[keyEnds_[key]];
    }
    return found;
}
