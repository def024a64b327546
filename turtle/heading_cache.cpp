#include "turtle/heading_cache.h"

#include "turtle/forward_step.h"

headingCache::headingCache() {
    // Every slot starts as the true entry for +0.0, so no slot is ever wrong.
    slots.fill(computed(0.0f));
}

headingCache::entry headingCache::computed(float angle) {
    return entry{bitsOf(angle), heading{singleSine(angle), singleCosine(angle)}};
}
