#include "grammar/key_automaton.h"

#include <algorithm>
#include <numeric>

namespace {

// A trie over the reversed keys, built from them in sorted order so that
// each node's children come in the order of their characters.
struct trieNode {
    std::uint32_t firstChild = 0; // 0: none (the root is never a child)
    std::uint32_t lastChild = 0;
    std::uint32_t nextSibling = 0;
    unsigned char c = 0;
    std::int32_t key = -1;
};

bool reversedBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(
        a.rbegin(), a.rend(), b.rbegin(), b.rend(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
}

std::vector<trieNode> reversedTrie(const std::vector<std::string_view>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return reversedBefore(keys[a], keys[b]);
    });
    std::vector<trieNode> nodes(1);
    std::vector<std::uint32_t> path = {0};
    std::string_view previous;
    for (std::uint32_t which : order) {
        std::string_view key = keys[which];
        std::size_t shared = 0;
        while (shared < key.size() && shared < previous.size() &&
               key[key.size() - 1 - shared] == previous[previous.size() - 1 - shared]) {
            ++shared;
        }
        path.resize(shared + 1);
        for (std::size_t depth = shared; depth < key.size(); ++depth) {
            trieNode child;
            child.c = static_cast<unsigned char>(key[key.size() - 1 - depth]);
            const auto id = static_cast<std::uint32_t>(nodes.size());
            trieNode& parent = nodes[path.back()];
            (parent.firstChild == 0 ? parent.firstChild : nodes[parent.lastChild].nextSibling) = id;
            parent.lastChild = id;
            nodes.push_back(child);
            path.push_back(id);
        }
        std::int32_t& ending = nodes[path.back()].key;
        // Equal keys: the first in their order is the one that counts.
        if (ending < 0 || static_cast<std::int32_t>(which) < ending) {
            ending = static_cast<std::int32_t>(which);
        }
        previous = key;
    }
    return nodes;
}

} // namespace

keyAutomaton::keyAutomaton(const std::vector<std::string_view>& keys) {
    for (std::string_view key : keys) {
        longestKey_ = std::max(longestKey_, key.size());
    }
    const std::vector<trieNode> trie = reversedTrie(keys);
    // Breadth-first renumbering: `trieOf` maps a state to its trie node.
    std::vector<std::uint32_t> trieOf = {0};
    trieOf.reserve(trie.size());
    firstEdge_.reserve(trie.size() + 1);
    edges_.reserve(trie.size());
    firstKey_.reserve(trie.size());
    for (std::size_t s = 0; s < trieOf.size(); ++s) {
        firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));
        firstKey_.push_back(trie[trieOf[s]].key);
        for (std::uint32_t child = trie[trieOf[s]].firstChild; child != 0;
             child = trie[child].nextSibling) {
            edges_.push_back({trie[child].c, static_cast<state>(trieOf.size())});
            trieOf.push_back(child);
        }
    }
    firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));

    std::fill(std::begin(fromRoot_), std::end(fromRoot_), root);
    for (std::uint32_t e = firstEdge_[root]; e < firstEdge_[root + 1]; ++e) {
        fromRoot_[edges_[e].c] = edges_[e].to;
    }
    // A state's fallback is the longest proper suffix of what it has read
    // that is a state too; parents come before children.
    fallback_.assign(trieOf.size(), root);
    for (state s = 0; s < trieOf.size(); ++s) {
        for (std::uint32_t e = firstEdge_[s]; e < firstEdge_[s + 1]; ++e) {
            const state child = edges_[e].to;
            fallback_[child] = s == root ? root : step(fallback_[s], edges_[e].c);
            const std::int32_t inherited = firstKey_[fallback_[child]];
            std::int32_t& own = firstKey_[child];
            if (inherited >= 0 && (own < 0 || inherited < own)) {
                own = inherited;
            }
        }
    }
}

keyAutomaton::state keyAutomaton::step(state from, unsigned char c) const {
    // Each fallback reads one character less: the steps back are paid for
    // by the steps forward.
    while (from != root) {
        const edge* first = edges_.data() + firstEdge_[from];
        const edge* last = edges_.data() + firstEdge_[from + 1];
        const edge* found = std::lower_bound(
            first, last, c, [](const edge& e, unsigned char x) { return e.c < x; });
        if (found != last && found->c == c) {
            return found->to;
        }
        from = fallback_[from];
    }
    return fromRoot_[c];
}

keyWindow::keyWindow(const keyAutomaton& keys, std::string_view text)
    : keys_(keys), text_(text), width_(std::max<std::size_t>(4096, 2 * keys.longestKey())) {}

// guarded by bench/grammar_bench.cpp: BM_manyLongKeys
void keyWindow::fill(std::size_t position) {
    from_ = position;
    const std::size_t to = position + std::min(width_, text_.size() - position);
    const std::size_t readFrom = to + std::min(keys_.longestKey(), text_.size() - to);
    found_.resize(to - position);
    keyAutomaton::state at = keyAutomaton::root;
    for (std::size_t q = readFrom; q > to; --q) {
        at = keys_.step(at, static_cast<unsigned char>(text_[q - 1]));
    }
    for (std::size_t q = to; q > position; --q) {
        at = keys_.step(at, static_cast<unsigned char>(text_[q - 1]));
        found_[q - 1 - position] = keys_.firstKey_[at];
    }
}
