/*
 * Builds a Settings from environment lookups, starting from the defaults in the struct. One error
 * string is threaded through every check: once it is set, later variables are no longer stored or
 * reported, so the caller sees the first bad one. The last flags fall back on a guess from the
 * terminal's own variables where the user gave no value.
 */
#include "hosts/terminal/settings.h"

#include <charconv>

#include "hosts/terminal/terminfo.h"
#include "platform/repeat.h"

namespace terminal {

namespace {

constexpr int MAX_MS = 10000;

// An unset variable succeeds and leaves ms at its default. The number must fill the whole text, so
// "25ms", an empty value and "10001" all fail, and ms is then untouched.
bool readms(const std::optional<std::string> &value, int &ms) {
    if (!value) return true;
    int n = 0;
    auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
    if (ec != std::errc() || end != value->data() + value->size() || n < 0 || n > MAX_MS) return false;
    ms = n;
    return true;
}

// A setting of 0 or 1, nullopt where it is not set or another one was wrong
// before it.
std::optional<bool> readflag(const std::function<std::optional<std::string>(const char *)> &lookup, const char *name,
                             std::string &error) {
    auto value = lookup(name);
    if (!value || !error.empty()) return std::nullopt;
    if (*value == "0" || *value == "1") return *value == "1";
    error = std::string(name) + " must be 0 or 1";
    return std::nullopt;
}

}  // namespace

Settings readsettings(const std::function<std::optional<std::string>(const char *)> &lookup, std::string &error) {
    Settings s;
    error.clear();
    if (auto mouse = lookup("TEBRA_MOUSE")) {
        if (*mouse == "0")
            s.mouse = false;
        else if (*mouse != "1")
            error = "TEBRA_MOUSE must be 0 or 1";
    }
    const std::pair<const char *, int *> times[] = {{"TEBRA_WAIT_MS", &s.waitMs}, {"TEBRA_ESC_MS", &s.escMs}};
    for (auto [name, ms] : times) {
        if (error.empty() && !readms(lookup(name), *ms))
            error = std::string(name) + " must be a number of milliseconds from 0 to " + std::to_string(MAX_MS);
    }
    if (auto repeat = lookup("TEBRA_REPEAT_MS"); repeat && error.empty()) {
        if (auto ms = repeatmsfromtext(*repeat))
            s.repeatMs = *ms;
        else
            error = REPEAT_MS_RULE;
    }
    if (auto amb = lookup("TEBRA_AMBIGUOUS"); amb && error.empty()) {
        if (*amb == "narrow")
            s.ambiguous = Settings::Ambiguous::Narrow;
        else if (*amb == "wide")
            s.ambiguous = Settings::Ambiguous::Wide;
        else
            error = "TEBRA_AMBIGUOUS must be narrow or wide";
    }
    auto term = lookup("TERM");
    if (auto rep = readflag(lookup, "TEBRA_REP", error)) s.rep = *rep ? Settings::Feature::On : Settings::Feature::Off;
    // The guess also runs when readflag returned nullopt for a bad value; error still tells the
    // caller. The prefix test lets a TERM such as alacritty-direct match too.
    if (auto pairs = readflag(lookup, "TEBRA_WHEEL_PAIRS", error))
        s.wheelPairs = *pairs;
    else
        s.wheelPairs = lookup("ALACRITTY_WINDOW_ID") || (term && term->starts_with("alacritty"));
    // With TMUX set or TERM unset, neither branch runs and the default of true stays.
    if (auto bce = readflag(lookup, "TEBRA_BCE", error))
        s.erasesInColour = *bce;
    else if (!lookup("TMUX") && term)
        s.erasesInColour = erasesincolour(*term, lookup).value_or(true);
    return s;
}

}  // namespace terminal
