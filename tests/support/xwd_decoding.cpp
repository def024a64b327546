/*
 * Turns the bytes of a window dump into palette indices in two lookups per pixel. decodeXwd reads
 * the fixed header words first, because they say where the colormap and the image lie and how wide
 * a pixel is. The colormap then feeds pixelColours, which gives each pixel value a 24-bit colour,
 * and a reverse table of the default palette gives that colour an index. A header or colormap that
 * ends early, an unsupported format or a colour without an index ends in std::runtime_error, with
 * no partial picture returned.
 */
#include "tests/support/xwd_decoding.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// The header's fields, all 32-bit and big-endian in the file.
enum headerField {
    // The order is the file's order, since decodeXwd indexes its header vector with these names:
    // an enumerator times 4 is the byte offset, so bytesPerLine, value 12, is read at byte 48.
    headerSize,
    fileVersion,
    pixmapFormat,
    pixmapDepth,
    pixmapWidth,
    pixmapHeight,
    xOffset,
    byteOrder,
    bitmapUnit,
    bitmapBitOrder,
    bitmapPad,
    bitsPerPixel,
    bytesPerLine,
    visualClass,
    redMask,
    greenMask,
    blueMask,
    bitsPerRgb,
    colormapEntries,
    colourCount,
    // Set by hand, not by counting on: the five words after colourCount (20 to 24) are read with
    // the rest but have no name here.
    fieldCount = 25,
};

constexpr std::uint32_t zPixmap = 2;
constexpr std::uint32_t trueColorClass = 4;
constexpr std::uint32_t directColorClass = 5;
// Four bytes of pixel value, three 2-byte channels and two more bytes that readColourmap steps
// over.
constexpr std::size_t colourEntrySize = 12;

// Builds the value from the most significant byte down: the bytes 0x01 0x2C with width 2 give 300.
// The bounds check comes before the first byte is touched.
std::uint32_t readBigEndian(const std::string& bytes, std::size_t at, int width) {
    if (at + width > bytes.size()) {
        throw std::runtime_error("xwd dump is cut short");
    }
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
        // would set all the higher bits.
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// For the least-first order it walks from the last byte to the first, so the bytes 11 22 33 (hex)
// become 0x332211; most-first gives 0x112233.
std::uint32_t readPixel(const std::string& bytes, std::size_t at, int width, bool mostFirst) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        int byte = mostFirst ? i : width - 1 - i;
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + byte]);
    }
    return value;
}

struct colourEntry {
    std::uint32_t pixel;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

std::vector<colourEntry> readColourmap(const std::string& dump, std::size_t at, std::size_t count) {
    std::vector<colourEntry> entries;
    for (std::size_t i = 0; i < count; ++i, at += colourEntrySize) {
        // The dump stores 16 bits per channel; the high byte is kept, so 0xFFFF becomes 255.
        entries.push_back({readBigEndian(dump, at, 4),
                           static_cast<std::uint8_t>(readBigEndian(dump, at + 4, 2) >> 8),
                           static_cast<std::uint8_t>(readBigEndian(dump, at + 6, 2) >> 8),
                           static_cast<std::uint8_t>(readBigEndian(dump, at + 8, 2) >> 8)});
    }
    return entries;
}

// Counts the zero bits below the mask: 0xFF00 gives 8. The test for zero keeps an empty mask from
// looping for ever.
int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Turns pixel values into colours through the dump's own colormap: per colour
// channel for true and direct colour visuals, per pixel value for the others.
class pixelColours {
  public:
    // Fills each channel table with an even scale first and lets colormap entries overwrite it
    // after, so the order of the two loops matters. A mask of 0xF800 has shift 11 and 32 slots,
    // and on the even scale field 16 becomes 16 * 255 / 31 = 131.
    pixelColours(const std::vector<std::uint32_t>& header, const std::vector<colourEntry>& entries)
        : perChannel(header[visualClass] == trueColorClass ||
                     header[visualClass] == directColorClass),
          masks{header[redMask], header[greenMask], header[blueMask]} {
        for (int channel = 0; channel < 3; ++channel) {
            shifts[channel] = shiftOf(masks[channel]);
            tables[channel].assign((masks[channel] >> shifts[channel]) + 1, 0);
            for (std::size_t i = 0; i < tables[channel].size(); ++i) {
                // Without a colormap, a channel's field is scaled to 8 bits.
                tables[channel][i] =
                    static_cast<std::uint8_t>(i * 255 / (tables[channel].size() - 1));
            }
        }
        for (const colourEntry& entry : entries) {
            const std::uint8_t values[3] = {entry.red, entry.green, entry.blue};
            for (int channel = 0; channel < 3; ++channel) {
                std::uint32_t field = (entry.pixel & masks[channel]) >> shifts[channel];
                if (perChannel && field < tables[channel].size()) {
                    tables[channel][field] = values[channel];
                }
            }
            // Same layout as the keys of paletteIndexByColour: red in bits 16 to 23, then green,
            // then blue. Filled for every visual, but rgbOf reads it only when perChannel is
            // false.
            byPixel[entry.pixel] = entry.red << 16 | entry.green << 8 | entry.blue;
        }
    }

    std::uint32_t rgbOf(std::uint32_t pixel) const {
        if (!perChannel) {
            auto found = byPixel.find(pixel);
            if (found == byPixel.end()) {
                throw std::runtime_error("xwd pixel " + std::to_string(pixel) + " not in colormap");
            }
            return found->second;
        }
        std::uint32_t rgb = 0;
        for (int channel = 0; channel < 3; ++channel) {
            // The masks are held in the order red, green, blue, so shifting by 8 each time leaves
            // red on top.
            rgb = rgb << 8 | tables[channel][(pixel & masks[channel]) >> shifts[channel]];
        }
        return rgb;
    }

  private:
    bool perChannel;
    std::uint32_t masks[3];
    int shifts[3] = {0, 0, 0};
    std::vector<std::uint8_t> tables[3];
    std::unordered_map<std::uint32_t, std::uint32_t> byPixel;
};

// When two indices share a colour the later one overwrites the earlier, so the highest index is
// the one reported.
std::unordered_map<std::uint32_t, std::uint8_t> paletteIndexByColour() {
    std::unordered_map<std::uint32_t, std::uint8_t> indices;
    for (int index = 0; index < 256; ++index) {
        rgbColour colour = defaultPaletteColour(static_cast<std::uint8_t>(index));
        indices[colour.red << 16 | colour.green << 8 | colour.blue] =
            static_cast<std::uint8_t>(index);
    }
    return indices;
}

} // namespace

palettePicture decodeXwd(const std::string& dump) {
    std::vector<std::uint32_t> header;
    for (int field = 0; field < fieldCount; ++field) {
        header.push_back(readBigEndian(dump, 4 * static_cast<std::size_t>(field), 4));
    }
    if (header[fileVersion] != 7 || header[pixmapFormat] != zPixmap) {
        throw std::runtime_error("not a ZPixmap xwd dump of version 7");
    }
    int pixelBytes = static_cast<int>(header[bitsPerPixel] / 8);
    // readPixel collects whole bytes into 32 bits, so only 8, 16, 24 and 32 bits per pixel pass.
    if (header[bitsPerPixel] % 8 != 0 || pixelBytes < 1 || pixelBytes > 4) {
        throw std::runtime_error("unsupported xwd pixel size " +
                                 std::to_string(header[bitsPerPixel]));
    }
    // The header gives its own length. It can exceed the 100 bytes read above, because the
    // window's name follows the fixed words.
    std::size_t colourmapAt = header[headerSize];
    pixelColours colours(header, readColourmap(dump, colourmapAt, header[colourCount]));
    std::size_t imageAt = colourmapAt + header[colourCount] * colourEntrySize;
    int width = static_cast<int>(header[pixmapWidth]);
    int height = static_cast<int>(header[pixmapHeight]);
    if (imageAt + static_cast<std::size_t>(header[bytesPerLine]) * height > dump.size()) {
        throw std::runtime_error("xwd image is cut short");
    }

    // Built on the first call and kept, as it does not depend on the dump.
    static const std::unordered_map<std::uint32_t, std::uint8_t> paletteIndex =
        paletteIndexByColour();
    palettePicture picture{width, height, {}};
    picture.index.reserve(static_cast<std::size_t>(width) * height);
    bool mostFirst = header[byteOrder] != 0;
    for (int y = 0; y < height; ++y) {
        // Rows are bytesPerLine apart, which may be more than width * pixelBytes when they are
        // padded.
        std::size_t row = imageAt + static_cast<std::size_t>(y) * header[bytesPerLine];
        for (int x = 0; x < width; ++x) {
            std::size_t at = row + (static_cast<std::size_t>(x) + header[xOffset]) * pixelBytes;
            std::uint32_t rgb = colours.rgbOf(readPixel(dump, at, pixelBytes, mostFirst));
            auto found = paletteIndex.find(rgb);
            if (found == paletteIndex.end()) {
                throw std::runtime_error("colour " + std::to_string(rgb) + " at (" +
                                         std::to_string(x) + ", " + std::to_string(y) +
                                         ") is not in the default palette");
            }
            picture.index.push_back(found->second);
        }
    }
    return picture;
}
