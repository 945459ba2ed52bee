/*
 * Builds the clipboard sequence in one string, the text's bytes passing through base64() on the
 * way.
 */
#include "hosts/terminal/osc52.h"

#include <cstdint>

namespace terminal {

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; k++) group = group << 8 | (k < n ? std::uint8_t(bytes[i + k]) : 0u);
        // A group of n bytes gives n + 1 digits, then padding: "A" alone (41h) makes 410000h, so
        // "QQ==".
        for (std::size_t k = 0; k < 4; k++) out += k <= n ? DIGITS[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string osc52(std::string_view utf8) { return "\x1b]52;c;" + base64(utf8) + "\a"; }

}  // namespace terminal
