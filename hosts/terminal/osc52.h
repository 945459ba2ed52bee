// Text for the desktop's clipboard as the terminal is asked to take it: OSC 52
// with the clipboard selection and the text in base64.
#pragma once
#include <string>
#include <string_view>

namespace terminal {

std::string base64(std::string_view bytes);
// ESC ] 52 ; c ; BASE64 BEL (BEL rather than ST: older terminals end an OSC
// string only with it).
std::string osc52(std::string_view utf8);

}  // namespace terminal
