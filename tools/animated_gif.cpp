/*
 * Encodes 8-bit surfaces as GIF frames through giflib, whose bytes all pass through writeToFile to
 * the stream that `out` owns. open() has to succeed first, since it creates the encoder, sizes the
 * `row` buffer that addFrame() reuses and writes the palette and loop block. finish() closes the
 * encoder before it completes the output, so the GIF's last bytes are in the stream by then.
 */
#include "tools/animated_gif.h"

#include "viewer/viewer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

int writeToFile(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file));
}

bool putWindowPalette(GifFileType* gif, int width, int height) {
    GifColorType colours[256];
    for (int index = 0; index < 256; ++index) {
        const paletteColour colour = windowPaletteColour(static_cast<std::uint8_t>(index));
        colours[index] = {colour.red, colour.green, colour.blue};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (map == nullptr) {
        return false;
    }
    // giflib keeps its own copy of the map, so ours is freed whether or not the write worked.
    const bool put = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    return put;
}

// The application extension that browsers read as "repeat forever".
bool putEndlessLoop(GifFileType* gif) {
    // Single characters rather than a string literal, so that sizeof gives 11 with no terminating
    // zero counted.
    static const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType forever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof name, name) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof forever, forever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

// GIF delays count hundredths of a second; adding 5 rounds to the nearest, so 14 ms gives 1 and 15
// ms gives 2.
animatedGif::animatedGif(std::string path, unsigned delayMilliseconds)
    : out(std::move(path)), delayHundredths(static_cast<int>((delayMilliseconds + 5) / 10)) {}

animatedGif::~animatedGif() {
    if (gif != nullptr) {
        // The stream belongs to `out`; giflib only frees its own state here.
        EGifCloseFile(gif, nullptr);
    }
}

bool animatedGif::failed(std::string& reason) {
    // Saved first, because building the strings below may change errno.
    const int cause = errno;
    reason = gif == nullptr ? "out of memory" : GifErrorString(gif->Error);
    if (cause != 0) {
        reason += std::string(": ") + std::strerror(cause);
    }
    return false;
}

bool animatedGif::open(int width, int height, std::string& reason) {
    if (!out.open(reason)) {
        return false;
    }
    // Cleared so that failed() cannot append the cause of some earlier, unrelated error.
    errno = 0;
    int error = 0;
    gif = EGifOpen(out.stream(), writeToFile, &error);
    if (gif == nullptr) {
        reason = GifErrorString(error);
        return false;
    }
    // Selects GIF89a, the version that defines the extension blocks used for looping and delays.
    EGifSetGifVersion(gif, true);
    row.resize(static_cast<std::size_t>(width));
    if (!putWindowPalette(gif, width, height) || !putEndlessLoop(gif)) {
        return failed(reason);
    }
    return true;
}

bool animatedGif::addFrame(const SDL_Surface& surface, int scale, std::string& reason) {
    errno = 0;
    const GraphicsControlBlock timing{DISPOSE_DO_NOT, false, delayHundredths, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&timing, extension);
    const int width = surface.w * scale;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, width, surface.h * scale, false, nullptr) != GIF_OK) {
        return failed(reason);
    }
    for (int y = 0; y < surface.h; ++y) {
        const auto* source = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < width; ++x) {
            // Integer division repeats each pixel: at scale 3, x = 0 to 2 read source[0] and x = 3
            // to 5 read source[1].
            row[static_cast<std::size_t>(x)] = source[x / scale];
        }
        for (int copy = 0; copy < scale; ++copy) {
            if (EGifPutLine(gif, row.data(), width) != GIF_OK) {
                return failed(reason);
            }
        }
    }
    return true;
}

bool animatedGif::finish(std::string& reason) {
    errno = 0;
    int error = 0;
    const int closed = EGifCloseFile(gif, &error);
    // Cleared before the result is checked, so the destructor does not close the encoder again on
    // either path.
    gif = nullptr;
    if (closed != GIF_OK) {
        reason = GifErrorString(error);
        return false;
    }
    return out.finish(reason);
}
