// Golden pictures: a part of a rendered screen compared pixel for pixel with a
// small reference PNG made once and checked by eye. With TEBRA_GOLDEN_UPDATE set
// every compared part is written as its reference instead; look at each one
// before committing it.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hosts/picture/screenimage.h"

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row after row, three bytes a pixel
};

inline std::optional<RgbPicture> readpng(const std::string &path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    RgbPicture picture{int(png.width), int(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

inline bool writergbpng(const RgbPicture &picture, const std::string &path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(picture.width);
    png.height = png_uint_32(picture.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

// The pixels of `image` from (x, y), `width` by `height`, in the palette's RGB.
inline RgbPicture crop(const picture::ScreenImage &image, int x, int y, int width, int height) {
    RgbPicture out{width, height, {}};
    for (int row = y; row < y + height; row++)
        for (int col = x; col < x + width; col++) {
            picture::Rgb rgb = picture::colourrgb(image.at(col, row));
            out.rgb.insert(out.rgb.end(), {rgb.r, rgb.g, rgb.b});
        }
    return out;
}

inline RgbPicture crop(const RgbPicture &image, int x, int y, int width, int height) {
    RgbPicture out{width, height, {}};
    for (int row = y; row < y + height; row++) {
        auto start = image.rgb.begin() + (row * image.width + x) * 3;
        out.rgb.insert(out.rgb.end(), start, start + width * 3);
    }
    return out;
}

// `name` is the reference's file name in `folder`.
inline ::testing::AssertionResult matchesgolden(const RgbPicture &actual, const std::string &folder,
                                                const std::string &name) {
    if (std::getenv("TEBRA_GOLDEN_UPDATE") && !writergbpng(actual, folder + "/" + name))
        return ::testing::AssertionFailure() << "cannot write " << folder << "/" << name;
    std::optional<RgbPicture> golden = readpng(folder + "/" + name);
    if (!golden) return ::testing::AssertionFailure() << "no reference picture " << folder << "/" << name;
    if (golden->width != actual.width || golden->height != actual.height)
        return ::testing::AssertionFailure()
               << name << ": the reference is " << golden->width << " x " << golden->height << ", the picture "
               << actual.width << " x " << actual.height;
    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < actual.width * actual.height; i++)
        for (int c = 0; c < 3; c++)
            if (golden->rgb[i * 3 + c] != actual.rgb[i * 3 + c]) {
                if (differing++ == 0) firstX = i % actual.width, firstY = i / actual.width;
                break;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << ")";
}
