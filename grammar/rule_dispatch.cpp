/*
 * Turns the rules into tables indexed by character, so that a rewrite need not go through all
 * rules at each position. The constructor first lets every character stand for itself, then sorts
 * the rules by first character. A group led by a one-character key becomes a direct piece; other
 * groups become candidates, tried in order.
 */
#include "grammar/rule_dispatch.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char firstOf(const fixedRule& rule) {
    return static_cast<unsigned char>(rule.key[0]);
}

} // namespace

ruleDispatch::ruleDispatch(const std::vector<fixedRule>& rules) {
    std::size_t poolSize = 0;
    for (const fixedRule& rule : rules) {
        poolSize += rule.value.size() + padding;
    }
    pool_.reserve(poolSize);
    for (std::size_t c = 0; c < 256; ++c) {
        shortPieces_[c][0] = static_cast<char>(c);
        directFrom_[c] = shortPieces_[c].data();
        directLengths_[c] = 1;
    }
    // Grouped by first character, in index order within each group.
    std::vector<const fixedRule*> order;
    order.reserve(rules.size());
    for (const fixedRule& rule : rules) {
        order.push_back(&rule);
    }
    // Stable, as the first rule by index must win within a group.
    std::stable_sort(order.begin(), order.end(), [](const fixedRule* a, const fixedRule* b) {
        return firstOf(*a) < firstOf(*b);
    });
    std::size_t next = 0;
    for (std::size_t c = 0; c < 256; ++c) {
        // Starts as an empty range; each candidate added below moves its end.
        firsts_[c + 1] = firsts_[c];
        std::size_t group = next;
        while (next < order.size() && firstOf(*order[next]) == c) {
            ++next;
        }
        if (next == group) {
            continue;
        }
        // With keys "a" and "ab" in that order, "ab" is never reached.
        if (order[group]->key.size() == 1) {
            setDirect(static_cast<unsigned char>(c), order[group]->value);
            continue;
        }
        kinds_[c] |= searched;
        // A one-character key always matches, so nothing after it is tried.
        for (std::size_t i = group; i < next; ++i) {
            const fixedRule& rule = *order[i];
            // The key stays a view, so its characters must outlive this object; the value is
            // copied.
            candidates_.push_back(
                {rule.key, {addPiece(rule.value), rule.value.size(), rule.key.size()}});
            ++firsts_[c + 1];
            if (rule.key.size() == 1) {
                break;
            }
        }
    }
    kinds_[static_cast<unsigned char>('[')] |= opensBranch;
    kinds_[static_cast<unsigned char>(']')] |= closesBranch;
}

const char* ruleDispatch::addPiece(std::string_view piece) {
    const char* from = pool_.data() + pool_.size();
    pool_.append(piece);
    pool_.append(padding, '\0');
    return from;
}

void ruleDispatch::setDirect(unsigned char c, std::string_view piece) {
    directLengths_[c] = piece.size();
    if (piece.size() <= padding) {
        std::memcpy(shortPieces_[c].data(), piece.data(), piece.size());
        directFrom_[c] = shortPieces_[c].data();
    } else {
        directFrom_[c] = addPiece(piece);
        // shortPieces_ still holds the character itself here, so this bit tells that shortPiece(c)
        // is not the piece.
        kinds_[c] |= longPiece;
    }
}
