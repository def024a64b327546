#include "diagnostics/key_index.h"

#include <new>

namespace {

constexpr std::size_t nowhere = std::string_view::npos;

} // namespace

keyIndex::keyIndex(const std::vector<std::string_view>& keys,
                   const std::vector<std::string_view>& texts) {
    insertKeys(keys);
    markOccurrences(texts, linkFailures());
}

keyIndex::nodeIndex keyIndex::child(nodeIndex parent, unsigned char symbol) const {
    nodeIndex at = nodes[parent].firstChild;
    while (at != none && nodes[at].symbol != symbol) {
        at = nodes[at].nextSibling;
    }
    return at;
}

keyIndex::nodeIndex keyIndex::addChild(nodeIndex parent, unsigned char symbol) {
    const nodeIndex found = child(parent, symbol);
    if (found != none) {
        return found;
    }
    const auto added = static_cast<nodeIndex>(nodes.size());
    node fresh;
    fresh.symbol = symbol;
    fresh.nextSibling = nodes[parent].firstChild;
    nodes.push_back(fresh);
    nodes[parent].firstChild = added;
    return added;
}

void keyIndex::insertKeys(const std::vector<std::string_view>& keys) {
    std::size_t length = 0;
    for (std::string_view key : keys) {
        length += key.size();
    }
    if (length >= none - 1 || keys.size() >= noRule) {
        // As much as memory would ever hold: the same failure as one.
        throw std::bad_alloc();
    }
    nodes.reserve(length + 1);
    nodes.emplace_back();
    keyEnds.reserve(keys.size());
    beatenBy.reserve(keys.size());
    for (std::size_t rule = 0; rule < keys.size(); ++rule) {
        std::size_t earliest = nowhere;
        nodeIndex at = 0;
        // Only earlier keys are in the trie yet, so every rule met on the way
        // down is an earlier key that is a prefix of this one.
        for (char symbol : keys[rule]) {
            at = addChild(at, static_cast<unsigned char>(symbol));
            if (nodes[at].firstRule != noRule && nodes[at].firstRule < earliest) {
                earliest = nodes[at].firstRule;
            }
        }
        beatenBy.push_back(earliest);
        if (keys[rule].empty()) {
            keyEnds.push_back(none);
            continue;
        }
        if (nodes[at].firstRule == noRule) {
            nodes[at].firstRule = static_cast<std::uint32_t>(rule);
        }
        keyEnds.push_back(at);
    }
}

// The longest proper suffix of what led to `state`, followed by `symbol`,
// that is a path of the trie.
keyIndex::nodeIndex keyIndex::step(nodeIndex state, unsigned char symbol) const {
    while (true) {
        const nodeIndex next = child(state, symbol);
        if (next != none) {
            return next;
        }
        if (state == 0) {
            return 0;
        }
        state = nodes[state].fail;
    }
}

std::vector<keyIndex::nodeIndex> keyIndex::linkFailures() {
    std::vector<nodeIndex> order;
    order.reserve(nodes.size());
    order.push_back(0);
    for (std::size_t next = 0; next < order.size(); ++next) {
        const nodeIndex parent = order[next];
        for (nodeIndex at = nodes[parent].firstChild; at != none; at = nodes[at].nextSibling) {
            nodes[at].fail = parent == 0 ? 0 : step(nodes[parent].fail, nodes[at].symbol);
            order.push_back(at);
        }
    }
    return order;
}

void keyIndex::markOccurrences(const std::vector<std::string_view>& texts,
                               const std::vector<nodeIndex>& breadthOrder) {
    for (std::string_view text : texts) {
        nodeIndex state = 0;
        for (char symbol : text) {
            state = step(state, static_cast<unsigned char>(symbol));
            nodes[state].seen = true;
        }
    }
    // A key that ends where a longer path was seen stands there too: hand
    // the mark down the failure links, deepest nodes first.
    for (auto at = breadthOrder.rbegin(); at != breadthOrder.rend(); ++at) {
        if (nodes[*at].seen) {
            nodes[nodes[*at].fail].seen = true;
        }
    }
}

std::size_t keyIndex::firstPrefixBefore(std::size_t rule) const {
    return beatenBy[rule];
}

bool keyIndex::occurs(std::size_t rule) const {
    return keyEnds[rule] != none && nodes[keyEnds[rule]].seen;
}

bool containsText(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) {
        return true;
    }
    // Knuth, Morris and Pratt: the longest border of each prefix of the
    // pattern says where to go on after a mismatch.
    std::vector<std::size_t> border(pattern.size(), 0);
    for (std::size_t at = 1, length = 0; at < pattern.size(); ++at) {
        while (length > 0 && pattern[at] != pattern[length]) {
            length = border[length - 1];
        }
        if (pattern[at] == pattern[length]) {
            ++length;
        }
        border[at] = length;
    }
    std::size_t matched = 0;
    for (char symbol : text) {
        while (matched > 0 && symbol != pattern[matched]) {
            matched = border[matched - 1];
        }
        if (symbol == pattern[matched]) {
            ++matched;
        }
        if (matched == pattern.size()) {
            return true;
        }
    }
    return false;
}
