// Pictures as PNG files: indexed colour with the 8-colour palette.
#pragma once
#include <string>

#include "hosts/picture/screenimage.h"

namespace picture {

// false, with the reason in `error`, when the file cannot be written.
bool writepng(const Image &image, const std::string &path, std::string &error);

}  // namespace picture
