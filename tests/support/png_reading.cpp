/*
 * Decodes an 8-bit indexed PNG into raw palette indices plus its palette, and enlarges pictures
 * for comparison. The opening function owns the file and the buffers, while the inner decoder
 * makes the libpng calls and reports failure by its return value, which the outer one turns into
 * an exception.
 */
#include "tests/support/png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Lets unique_ptr close the file on every way out, exceptions included; it does not call the
// deleter for a null pointer.
struct fileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads everything in one go; on a libpng error the jump lands in the
// setjmp below, where only plain values are alive.
bool decode(std::FILE* file, indexedPng& image, std::vector<png_byte>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and non-zero when libpng jumps back here after an error.
    // The vectors being filled belong to the caller, so the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        // The entries are copied because `colours` points into memory that libpng frees with the
        // read structures.
        for (int index = 0; index < count; ++index) {
            image.palette.push_back(
                {colours[index].red, colours[index].green, colours[index].blue});
        }
    }
    // Only this format is read, since the buffer allows exactly one byte a pixel. For other
    // formats `bytes` stays empty and the caller refuses the image by its type and depth.
    if (image.colourType == PNG_COLOR_TYPE_PALETTE && image.bitDepth == 8) {
        bytes.resize(static_cast<std::size_t>(width) * height);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, bytes.data() + static_cast<std::size_t>(y) * width, nullptr);
        }
        png_read_end(png, nullptr);
    }
    image.picture.width = static_cast<int>(width);
    image.picture.height = static_cast<int>(height);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

indexedPng readIndexedPng(const std::string& path) {
    std::unique_ptr<std::FILE, fileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    indexedPng image;
    std::vector<png_byte> bytes;
    if (!decode(file.get(), image, bytes)) {
        throw std::runtime_error("not a readable PNG: " + path);
    }
    if (image.colourType != PNG_COLOR_TYPE_PALETTE || image.bitDepth != 8) {
        throw std::runtime_error("not an 8-bit indexed PNG: " + path);
    }
    image.picture.index.assign(bytes.begin(), bytes.end());
    return image;
}

palettePicture enlargePicture(const palettePicture& picture, int scale) {
    palettePicture large{picture.width * scale, picture.height * scale, {}};
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            // Integer division maps each block back to one pixel: at scale 3, columns 0 to 2 read
            // column 0 and columns 3 to 5 read column 1.
            large.index.push_back(picture.at(x / scale, y / scale));
        }
    }
    return large;
}
