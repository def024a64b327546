/*
 * Checks pixel writes and reads on an 8-bit surface in memory, where a test can also look at the
 * raw bytes. The surface tests hand one memorySurface to a writer, and mostly to a reader too: a
 * value goes in through putPixel, is looked up in the buffer and comes back through getPixel.
 * Counts or copies of the buffer then show that no other byte changed. The last test calls the
 * base interfaces themselves.
 */
#include "tests/support/pixel_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint8_t padding = 0xAA;

TEST(RasterPixelAccess, CornersAreWrittenAndReadBack) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    const std::vector<pixelRead> corners{{0, 0}, {511, 0}, {0, 511}, {511, 511}};
    // From 1 up, so that the four corners differ from each other and from the background 0, which
    // the final count relies on.
    std::uint8_t colour = 1;
    for (const pixelRead corner : corners) {
        plot.putPixel(corner.x, corner.y, colour);
        EXPECT_EQ(screen.at(corner.x, corner.y), colour);
        EXPECT_EQ(get.getPixel(corner.x, corner.y), colour);
        ++colour;
    }
    EXPECT_EQ(screen.countOf(0), 512 * 512 - 4);
}

TEST(RasterPixelAccess, OffTheSurfaceWritesAreDroppedAndReadsGiveZero) {
    memorySurface screen;
    // With 7 everywhere, a read of 0 cannot have come from the buffer.
    screen.clear(7);
    const std::vector<std::uint8_t> before = screen.bytes;
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    // Some of these would hit a real pixel if only the offset y * 512 + x counted: (512, 0) is the
    // byte of (0, 1), and (-512, 1) that of (0, 0).
    const std::vector<pixelRead> outside{{512, 0},     {-1, 0},      {0, 512},     {0, -1},
                                         {-1, -1},     {512, 512},   {INT_MAX, 0}, {0, INT_MAX},
                                         {INT_MIN, 0}, {0, INT_MIN}, {-512, 1},    {1, -512}};
    for (const pixelRead point : outside) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        plot.putPixel(point.x, point.y, 255);
        EXPECT_EQ(get.getPixel(point.x, point.y), 0);
    }
    EXPECT_TRUE(screen.bytes == before);
}

TEST(RasterPixelAccess, ColoursAreStoredUnchanged) {
    memorySurface screen(4, 4);
    screen.clear(7);
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    for (const std::uint8_t colour : {0, 1, 3, 48, 85, 128, 255}) {
        plot.putPixel(2, 1, colour);
        EXPECT_EQ(screen.at(2, 1), colour);
        EXPECT_EQ(get.getPixel(2, 1), colour);
    }
    // A background pixel and a position off the surface read alike.
    plot.putPixel(2, 1, 0);
    EXPECT_EQ(get.getPixel(2, 1), get.getPixel(4, 1));
}

// A 5 x 3 surface whose rows are 8 bytes long: the last three bytes of each
// row belong to no pixel.
TEST(RasterPixelAccess, RowsAreSteppedByPitchAndPaddingIsNeverTouched) {
    memorySurface screen(5, 3, 8);
    screen.clear(padding);
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    for (int y = 0; y < 3; ++y) {
        // One column too far on both sides. Unchecked, (-1, 1) would put 10 into byte 7, the last
        // padding byte of row 0. The largest value is 10 * 2 + 5 + 1 = 26, so none can pass for
        // padding.
        for (int x = -1; x <= 5; ++x) {
            plot.putPixel(x, y, static_cast<std::uint8_t>(10 * y + x + 1));
        }
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t byte = screen.bytes[static_cast<std::size_t>(y) * 8 + x];
            EXPECT_EQ(byte, x < 5 ? 10 * y + x + 1 : padding) << x << "," << y;
        }
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(get.getPixel(x, y), 10 * y + x + 1);
        }
        // Padding bytes hold 0xAA but are no pixels.
        EXPECT_EQ(get.getPixel(5, y), 0);
        EXPECT_EQ(get.getPixel(7, y), 0);
    }
}

TEST(RasterPixelAccess, LastColumnWriteChangesOneByteOnly) {
    memorySurface screen(6, 3);
    sdlPutPixel plot(screen.surface());
    plot.putPixel(5, 1, 9);
    EXPECT_EQ(screen.countOf(0), 6 * 3 - 1);
    EXPECT_EQ(screen.at(5, 1), 9);
    // Rows here have no padding, so column 6 of row 1 would be byte 12, the first pixel of row 2.
    plot.putPixel(6, 1, 9);
    EXPECT_EQ(screen.countOf(0), 6 * 3 - 1);
    EXPECT_EQ(screen.at(0, 2), 0);
}

TEST(RasterPixelAccess, PlainInterfacesDoNothing) {
    memorySurface screen(4, 4);
    ploter plainPloter;
    getter plainGetter;
    ploter* plot = &plainPloter;
    getter* get = &plainGetter;
    for (const pixelRead point : {pixelRead{0, 0}, pixelRead{3, 3}, pixelRead{-1, 7}}) {
        plot->putPixel(point.x, point.y, 255);
        EXPECT_EQ(get->getPixel(point.x, point.y), 0);
    }
    EXPECT_EQ(screen.countOf(0), 16);
}

} // namespace
