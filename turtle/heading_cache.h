// Sines and cosines of the headings met in one pass. A plant turns through
// few distinct angles, and the two library calls would otherwise cost more
// than drawing most segments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct heading {
    float sine;
    float cosine;
};

class headingCache {
  public:
    headingCache();

    // The same values as singleSine and singleCosine of `angle`, bit for bit.
    heading of(float angle) {
        const std::uint32_t bits = bitsOf(angle);
        entry& slot = slots[(bits * 2654435761u) >> (32 - slotBits)];
        if (slot.angleBits != bits) {
            slot = computed(angle);
        }
        return slot.values;
    }

  private:
    struct entry {
        std::uint32_t angleBits;
        heading values;
    };

    static std::uint32_t bitsOf(float angle) {
        std::uint32_t bits;
        std::memcpy(&bits, &angle, sizeof bits);
        return bits;
    }
    static entry computed(float angle);

    static constexpr int slotBits = 8;
    // Direct-mapped; a miss simply recomputes and overwrites the slot.
    std::array<entry, std::size_t{1} << slotBits> slots;
};
