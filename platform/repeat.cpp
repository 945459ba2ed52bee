/*
 * Parses the whole text as one decimal number; trailing characters, as in "50ms", overflow and
 * out-of-range values all give nullopt.
 */
#include "platform/repeat.h"

#include <charconv>

namespace {
constexpr int MAX_REPEAT_MS = 10000;
}  // namespace

std::optional<int> repeatmsfromtext(std::string_view text) {
    int ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc() || end != text.data() + text.size() || ms < 1 || ms > MAX_REPEAT_MS) return std::nullopt;
    return ms;
}
