/*
 * Turns a picture of colour numbers into an indexed PNG: the palette comes from colourrgb, libpng
 * encodes the whole picture into a buffer, and the buffer then goes to disk in one write.
 */
#include "hosts/picture/pngfile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace picture {

bool writepng(const Image &image, const std::string &path, std::string &error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = COLOURS;
    png.flags = PNG_IMAGE_FLAG_FAST;
    std::uint8_t palette[COLOURS * 3];
    for (int colour = 0; colour < COLOURS; colour++) {
        Rgb rgb = colourrgb(std::uint8_t(colour));
        palette[colour * 3] = rgb.r;
        palette[colour * 3 + 1] = rgb.g;
        palette[colour * 3 + 2] = rgb.b;
    }
    // Encoded in memory first, so a failure of libpng never leaves half a file.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    // The size starts as an upper bound for these dimensions; the encoder lowers it to the bytes
    // really used, and just those are written.
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, palette)) {
        error = std::string("cannot encode the picture: ") + png.message;
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, size, file) == size;
    // Buffered bytes may reach the disk only at the close, so a failing close counts as a failed
    // write.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace picture
