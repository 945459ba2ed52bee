// The repeat interval R of paced idle points (see machine.h): a held repeat
// such as a scroll arrow moves one step per R. Both hosts read it from
// TEBRA_REPEAT_MS by this one rule.
#pragma once
#include <optional>
#include <string_view>

inline constexpr int DEFAULT_REPEAT_MS = 50;
inline constexpr const char *REPEAT_MS_RULE = "TEBRA_REPEAT_MS must be a number of milliseconds from 1 to 10000";

// The interval a TEBRA_REPEAT_MS value sets; nullopt for anything but a whole
// number from 1 to 10000 (0 would let a paced idle point never wait).
std::optional<int> repeatmsfromtext(std::string_view text);
