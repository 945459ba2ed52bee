// The front end's settings, from the environment:
//   TEBRA_MOUSE=0         no mouse driver (as on a machine without one), no mouse reports
//   TEBRA_WAIT_MS=N       milliseconds per waitloop unit (default 25; 0 for no pauses)
//   TEBRA_REPEAT_MS=N     the pace of held repeats such as scrolling (default 50, 1 to 10000)
//   TEBRA_ESC_MS=N        how long a lone Esc waits for a sequence to follow (default 50)
//   TEBRA_AMBIGUOUS=narrow|wide   how the terminal draws ambiguous-width glyphs
//                         (default: ask the terminal at start-up)
//   TEBRA_REP=0|1         whether the terminal repeats a glyph (REP)
//                         (default: ask the terminal at start-up)
//   TEBRA_WHEEL_PAIRS=0|1 whether the terminal reports each wheel notch twice
//                         (default: 1 in alacritty, known by its TERM or
//                         ALACRITTY_WINDOW_ID, else 0)
//   TEBRA_BCE=0|1         whether the terminal erases in the pen's background
//                         (default: as the terminfo description of TERM says,
//                         1 inside tmux, which does whatever its TERM says,
//                         and 1 where no description is found)
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/repeat.h"

namespace terminal {

struct Settings {
    enum class Ambiguous { Probe, Narrow, Wide };
    // A feature of the terminal: asked at start-up, or given.
    enum class Feature { Probe, Off, On };

    bool mouse = true;
    int waitMs = 25;
    int repeatMs = DEFAULT_REPEAT_MS;
    int escMs = 50;
    Ambiguous ambiguous = Ambiguous::Probe;
    Feature rep = Feature::Probe;
    bool wheelPairs = false;
    bool erasesInColour = true;
};

// Settings from `lookup` (getenv in the program) and the terminal's terminfo
// description; `error` names the first setting with a value that means
// nothing.
Settings readsettings(const std::function<std::optional<std::string>(const char *)> &lookup, std::string &error);

}  // namespace terminal
