#include "grammar/rule_dispatch.h"

#include <cstring>

namespace {

unsigned char firstOf(const fixedRule& rule) {
    return static_cast<unsigned char>(rule.key[0]);
}

} // namespace

ruleDispatch::ruleDispatch(const std::vector<fixedRule>& rules) {
    std::size_t poolSize = 256 * (1 + padding);
    for (const fixedRule& rule : rules) {
        poolSize += rule.value.size() + padding;
    }
    pool_.reserve(poolSize);
    for (std::size_t c = 0; c < 256; ++c) {
        setDirect(static_cast<unsigned char>(c), std::string(1, static_cast<char>(c)));
    }
    // For each character, the rules tried there in index order. A one-
    // character key always matches, so nothing after it is ever tried.
    std::array<std::vector<const fixedRule*>, 256> tried;
    for (const fixedRule& rule : rules) {
        std::vector<const fixedRule*>& list = tried[firstOf(rule)];
        if (list.empty() || list.back()->key.size() > 1) {
            list.push_back(&rule);
        }
    }
    for (std::size_t c = 0; c < 256; ++c) {
        firsts_[c + 1] = firsts_[c];
        const std::vector<const fixedRule*>& list = tried[c];
        if (list.size() == 1 && list[0]->key.size() == 1) {
            setDirect(static_cast<unsigned char>(c), list[0]->value);
            continue;
        }
        if (!list.empty()) {
            kinds_[c] |= searched;
        }
        for (const fixedRule* rule : list) {
            candidates_.push_back(
                {rule->key, {addPiece(rule->value), rule->value.size(), rule->key.size()}});
            ++firsts_[c + 1];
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
    directFrom_[c] = addPiece(piece);
    directLengths_[c] = piece.size();
    if (piece.size() <= padding) {
        std::memcpy(shortPieces_[c].data(), piece.data(), piece.size());
        kinds_[c] &= static_cast<std::uint8_t>(~longPiece);
    } else {
        kinds_[c] |= longPiece;
    }
}
