/*
 * Writes a surface as a palette PNG through libpng, keeping pixel indexes as they are.
 * writeIndexedPng() opens the output and owns the buffers, encode() drives libpng, and failPng()
 * carries an error back to encode() by a long jump, leaving its text in the shared pngFailure.
 */
#include "tools/indexed_png.h"

#include "tools/output_file.h"
#include "viewer/viewer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct pngFailure {
    char message[200];
};

// libpng requires that an error handler never returns. The text is copied into the caller's fixed
// buffer, cut to fit, so it outlives the jump and the destroyed png struct.
[[noreturn]] void failPng(png_structp png, png_const_charp message) {
    // A failed write leaves its cause in errno; libpng's own text is vague.
    const int cause = errno;
    auto* failure = static_cast<pngFailure*>(png_get_error_ptr(png));
    if (cause != 0) {
        std::snprintf(failure->message, sizeof failure->message, "%s: %s", message,
                      std::strerror(cause));
    } else {
        std::snprintf(failure->message, sizeof failure->message, "%s", message);
    }
    png_longjmp(png, 1);
}

// Passing a handler that does nothing keeps libpng's default one from printing warnings to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

std::vector<png_color> windowPalette() {
    std::vector<png_color> palette(256);
    // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and never
    // end the loop.
    for (unsigned index = 0; index < palette.size(); ++index) {
        const paletteColour colour = windowPaletteColour(static_cast<std::uint8_t>(index));
        palette[index] = {colour.red, colour.green, colour.blue};
    }
    return palette;
}

// Row `y` of the picture, each pixel repeated `scale` times.
void enlargeRow(const SDL_Surface& surface, int y, int scale, std::vector<png_byte>& row) {
    // Rows are `pitch` bytes apart, which can be more than the width. `row` must hold surface.w *
    // scale bytes: pixels 7, 9 at scale 2 become 7, 7, 9, 9.
    const auto* source = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
    std::size_t out = 0;
    for (int x = 0; x < surface.w; ++x) {
        for (int copy = 0; copy < scale; ++copy) {
            row[out++] = source[x];
        }
    }
}

// libpng reports errors by a long jump, so nothing here may need a destructor
// between setjmp and the end; the buffers are the caller's.
bool encode(std::FILE* file, const SDL_Surface& surface, int scale,
            const std::vector<png_color>& palette, std::vector<png_byte>& row,
            pngFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, failPng, ignoreWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // Covers a failure of either create call; the destroy function accepts a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    // Zero on the first pass, nonzero when failPng() jumps back, with the message already filled
    // in. `png` and `info` are not changed between the two, so their values still hold here.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Stops failPng() from blaming an error that happened before the encoding.
    errno = 0;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.w * scale),
                 static_cast<png_uint_32>(surface.h * scale), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < surface.h; ++y) {
        enlargeRow(surface, y, scale, row);
        for (int copy = 0; copy < scale; ++copy) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeIndexedPng(const std::string& path, const SDL_Surface& surface, int scale,
                     std::string& reason) {
    outputFile out(path);
    if (!out.open(reason)) {
        return false;
    }
    const std::vector<png_color> palette = windowPalette();
    std::vector<png_byte> row(static_cast<std::size_t>(surface.w) * scale);
    pngFailure failure{};
    if (!encode(out.stream(), surface, scale, palette, row, failure)) {
        reason = failure.message;
        return false;
    }
    // Bytes may still sit in the stream's buffer after encode(), so only this result settles
    // whether the picture was written.
    return out.finish(reason);
}
