// The keys of a rules block in one trie with failure links, so that a file of
// a hundred thousand rules is checked in about the time of reading it: which
// earlier key always matches before a later one, and which keys stand in the
// string or in the values.
//
//   keyIndex keys(keysInRuleOrder, {drawnString, value0, value1, ...});
//   keys.firstPrefixBefore(i);   // the earliest rule before rule i whose key
//                                // is a prefix of key i (or equal), or nowhere
//   keys.occurs(i);              // key i stands in one of the texts
//
// Empty keys take no part: they never match, so they beat nothing and occur
// nowhere. Memory grows with the total length of the keys, about 20 bytes a
// byte; an allocation that fails throws std::bad_alloc, and so do more than
// 2^32 - 2 bytes of keys or as many rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class keyIndex {
  public:
    keyIndex(const std::vector<std::string_view>& keys, const std::vector<std::string_view>& texts);

    std::size_t firstPrefixBefore(std::size_t rule) const;
    bool occurs(std::size_t rule) const;

  private:
    using nodeIndex = std::uint32_t;
    static constexpr nodeIndex none = UINT32_MAX;
    static constexpr std::uint32_t noRule = UINT32_MAX;
    struct node {
        nodeIndex firstChild = none;
        nodeIndex nextSibling = none;
        nodeIndex fail = 0;
        std::uint32_t firstRule = noRule; // the earliest rule whose key ends here
        unsigned char symbol = 0;
        bool seen = false;
    };

    nodeIndex child(nodeIndex parent, unsigned char symbol) const;
    nodeIndex addChild(nodeIndex parent, unsigned char symbol);
    nodeIndex step(nodeIndex state, unsigned char symbol) const;
    void insertKeys(const std::vector<std::string_view>& keys);
    // Breadth first, so that every node's failure link is known before its
    // children's; returns that order.
    std::vector<nodeIndex> linkFailures();
    void markOccurrences(const std::vector<std::string_view>& texts,
                         const std::vector<nodeIndex>& breadthOrder);

    std::vector<node> nodes;
    std::vector<nodeIndex> keyEnds;    // per rule; `none` for an empty key
    std::vector<std::size_t> beatenBy; // per rule, as firstPrefixBefore gives it
};

// Whether `pattern` stands in `text`, in time linear in both (a long key in a
// long value stays cheap).
bool containsText(std::string_view text, std::string_view pattern);
