#include "turtle/heading_cache.h"

#include "turtle/forward_step.h"

#include <cstring>

namespace {

std::uint32_t bitsOf(float angle) {
    std::uint32_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    return bits;
}

} // namespace

headingCache::headingCache() {
    // Every slot starts as the true entry for +0.0, so no slot is ever wrong.
    slots.fill(entry{bitsOf(0.0f), heading{singleSine(0.0f), singleCosine(0.0f)}});
}

heading headingCache::of(float angle) {
    const std::uint32_t bits = bitsOf(angle);
    entry& slot = slots[(bits * 2654435761u) >> (32 - slotBits)];
    if (slot.angleBits != bits) {
        slot = entry{bits, heading{singleSine(angle), singleCosine(angle)}};
    }
    return slot.values;
}
