#include "grammar/rule_dispatch.h"

#include <algorithm>

namespace {

unsigned char firstOf(const fixedRule& rule) {
    return static_cast<unsigned char>(rule.key[0]);
}

} // namespace

ruleDispatch::ruleDispatch(const std::vector<fixedRule>& rules) {
    for (std::size_t c = 0; c < 256; ++c) {
        direct_[c] = {addPiece(std::string(1, static_cast<char>(c))), 1, 1};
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
            const fixedRule& rule = *list[0];
            direct_[c] = {addPiece(rule.value), rule.value.size(), 1};
            continue;
        }
        searched_[c] = !list.empty();
        for (const fixedRule* rule : list) {
            candidates_.push_back({addPiece(rule->value), rule->value.size(), rule->key.size()});
            candidateKeys_.push_back(rule->key);
            ++firsts_[c + 1];
        }
    }
    depthChanges_[static_cast<unsigned char>('[')] = 1;
    depthChanges_[static_cast<unsigned char>(']')] = -1;
}

std::size_t ruleDispatch::addPiece(std::string_view piece) {
    std::size_t offset = pool_.size();
    pool_.append(piece);
    pool_.append(padding, '\0');
    return offset;
}

const replacement& ruleDispatch::search(const char* at, std::size_t available) const {
    auto c = static_cast<unsigned char>(*at);
    for (std::uint32_t i = firsts_[c]; i != firsts_[c + 1]; ++i) {
        std::string_view key = candidateKeys_[i];
        if (key.size() <= available && std::memcmp(at + 1, key.data() + 1, key.size() - 1) == 0) {
            return candidates_[i];
        }
    }
    return direct_[c];
}
