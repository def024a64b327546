#include "grammar/rule_dispatch.h"

#include <algorithm>

namespace {

unsigned char firstOf(const fixedRule& rule) {
    return static_cast<unsigned char>(rule.key[0]);
}

} // namespace

ruleDispatch::ruleDispatch(const std::vector<fixedRule>& rules) : byFirst_(rules) {
    // A stable sort keeps the index order among keys with the same first
    // character, which is the order in which they must be tried.
    std::stable_sort(byFirst_.begin(), byFirst_.end(), [](const fixedRule& a, const fixedRule& b) {
        return firstOf(a) < firstOf(b);
    });
    for (const fixedRule& rule : byFirst_) {
        ++firsts_[firstOf(rule) + 1];
        kinds_[firstOf(rule)] |= startsKey;
    }
    for (std::size_t c = 0; c < 256; ++c) {
        firsts_[c + 1] += firsts_[c];
    }
    kinds_[static_cast<unsigned char>('[')] |= opensBranch;
    kinds_[static_cast<unsigned char>(']')] |= closesBranch;
}
