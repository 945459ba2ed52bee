// What the terminal's compiled description (terminfo) says of it, read from
// the file itself: the places ncurses looks in, the description named by TERM.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace terminal {

// Whether the description of the terminal `term` has the flag bce (erasing
// fills with the pen's background), or nullopt where no readable
// description is found. `lookup` gives TERMINFO, HOME and TERMINFO_DIRS.
std::optional<bool> erasesincolour(const std::string &term,
                                   const std::function<std::optional<std::string>(const char *)> &lookup);

}  // namespace terminal
