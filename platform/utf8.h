// Reading UTF-8 one character at a time, strictly: the conversions to
// Shift-JIS must know where a character ends and refuse what is no character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

struct Decoded {
    char32_t codepoint;
    std::size_t length;  // bytes of UTF-8 it took, 1..4
};

// How many bytes the character that starts with `lead` takes, 1..4; 0 for a
// byte that starts no well-formed character (a continuation byte, C0h, C1h,
// F5h and up). Readers that get their bytes one at a time need it.
std::size_t sequencelength(std::uint8_t lead);

// The first character of `text`; nullopt when `text` is empty or does not
// start with well-formed UTF-8 (overlong forms, surrogates and values above
// U+10FFFF are malformed).
std::optional<Decoded> decodefirst(std::string_view text);

// The UTF-8 form of a character (a value that is none, past U+10FFFF or a
// surrogate, gives U+FFFD).
std::string encode(char32_t codepoint);

}  // namespace utf8
