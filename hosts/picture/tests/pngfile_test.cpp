/*
 * Checks writepng by reading its file back, and by giving it a path that cannot be opened.
 */
#include "hosts/picture/pngfile.h"

#include <gtest/gtest.h>

#include "tests/goldenpicture.h"
#include "tests/tempfolder.h"

namespace {

TEST(PngFile, EveryPixelComesBackInThePaletteColours) {
    picture::ScreenImage image;
    // The colour falls by one with each pixel and shifts by one with each row, so swapped pixels,
    // rows or palette entries would show.
    for (int i = 0; i < picture::ScreenImage::WIDTH * picture::ScreenImage::HEIGHT; i++)
        image.pixels[i] = std::uint8_t((i * 7 + i / 640) % 8);
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(picture::writepng(image, folder.path("screen.png"), error)) << error;
    std::optional<RgbPicture> back = readpng(folder.path("screen.png"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 640);
    ASSERT_EQ(back->height, 400);
    EXPECT_EQ(back->rgb, crop(image, 0, 0, 640, 400).rgb);
}

TEST(PngFile, AFileThatCannotBeWrittenIsReported) {
    picture::ScreenImage image;
    TempFolder folder;
    std::string error;
    // fopen does not create folders, so the missing ones make it fail.
    EXPECT_FALSE(picture::writepng(image, folder.path("no/such/folder.png"), error));
    EXPECT_NE(error.find("folder.png"), std::string::npos) << error;
}

}  // namespace
