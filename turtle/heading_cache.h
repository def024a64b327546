// Sines and cosines of the headings met in one pass. A plant turns through
// few distinct angles, and the two library calls would otherwise cost more
// than drawing most segments.
#pragma once

#include <array>
#include <cstdint>

struct heading {
    float sine;
    float cosine;
};

class headingCache {
  public:
    headingCache();
    // The same values as singleSine and singleCosine of `angle`, bit for bit.
    heading of(float angle);

  private:
    struct entry {
        std::uint32_t angleBits;
        heading values;
    };
    static constexpr int slotBits = 8;
    // Direct-mapped; a miss simply recomputes and overwrites the slot.
    std::array<entry, std::size_t{1} << slotBits> slots;
};
