#include "hosts/terminal/terminfo.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace terminal {

namespace {

// The compiled form: a header of six little-endian 16-bit numbers (the magic
// number of the 16-bit or the 32-bit form, the sizes of the names, of the
// flags, ...), the names, then one byte per flag in the standard order.
constexpr int MAGIC16 = 0432, MAGIC32 = 01036;
constexpr std::size_t HEADER_BYTES = 12;
constexpr std::size_t BCE_FLAG = 28;  // back_color_erase
// A description is a few kilobytes; no more than this is read.
constexpr std::size_t MOST_BYTES = 1 << 16;

std::optional<std::string> readfile(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes(MOST_BYTES, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

int number(const std::string &bytes, std::size_t at) {
    return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8;
}

// The flag from a description, or nullopt when the bytes are no description.
std::optional<bool> bceof(const std::string &bytes) {
    if (bytes.size() < HEADER_BYTES) return std::nullopt;
    int magic = number(bytes, 0);
    if (magic != MAGIC16 && magic != MAGIC32) return std::nullopt;
    const std::size_t names = std::size_t(number(bytes, 2)), flags = std::size_t(number(bytes, 4));
    if (names > MOST_BYTES || flags > MOST_BYTES || HEADER_BYTES + names + flags > bytes.size()) return std::nullopt;
    return flags > BCE_FLAG && bytes[HEADER_BYTES + names + BCE_FLAG] == 1;
}

// The folders searched, in ncurses' order: TERMINFO, ~/.terminfo, then
// TERMINFO_DIRS (an empty entry standing for the system's folders), or the
// system's folders where it is not set.
std::vector<std::string> folders(const std::function<std::optional<std::string>(const char *)> &lookup) {
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    std::vector<std::string> out;
    if (auto dir = lookup("TERMINFO"); dir && !dir->empty()) out.push_back(*dir);
    if (auto home = lookup("HOME"); home && !home->empty()) out.push_back(*home + "/.terminfo");
    auto dirs = lookup("TERMINFO_DIRS");
    if (!dirs) {
        out.insert(out.end(), system.begin(), system.end());
        return out;
    }
    for (std::size_t at = 0;;) {
        std::size_t end = dirs->find(':', at);
        std::string dir = dirs->substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (dir.empty())
            out.insert(out.end(), system.begin(), system.end());
        else
            out.push_back(dir);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

}  // namespace

std::optional<bool> erasesincolour(const std::string &term,
                                   const std::function<std::optional<std::string>(const char *)> &lookup) {
    // A name that would reach outside the folders is no terminal's.
    if (term.empty() || term.find('/') != std::string::npos || term[0] == '.') return std::nullopt;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", unsigned(std::uint8_t(term[0])));
    for (const std::string &dir : folders(lookup)) {
        // Filed under the name's first letter, or its code in hexadecimal.
        for (const std::string &sub : {std::string(1, term[0]), std::string(hex)}) {
            if (auto bytes = readfile(dir + "/" + sub + "/" + term)) {
                if (auto bce = bceof(*bytes)) return bce;
            }
        }
    }
    return std::nullopt;
}

}  // namespace terminal
