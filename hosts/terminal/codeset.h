// The terminal's character set, as the locale names it. The renderer and the
// decoder speak UTF-8; a terminal in EUC-JP or Shift-JIS gets its output
// converted and its input converted back, through iconv. Every other codeset,
// ASCII-only ones included, is sent UTF-8: most terminals are UTF-8 whatever
// the locale says.
#pragma once
#include <iconv.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

class TerminalCodeset {
public:
    // UTF-8: nothing to convert.
    TerminalCodeset() = default;
    // For a codeset name as nl_langinfo(CODESET) or a locale name gives it
    // ("EUC-JP", "eucJP", "SJIS", "Shift_JIS", "CP932", "UTF-8", ...).
    explicit TerminalCodeset(std::string_view name);
    ~TerminalCodeset();
    TerminalCodeset(const TerminalCodeset &) = delete;
    TerminalCodeset &operator=(const TerminalCodeset &) = delete;

    // The iconv name of the terminal's set, "" for UTF-8.
    const std::string &iconvName() const { return name_; }
    // UTF-8 as the terminal's bytes. A character the set lacks becomes one
    // "?" per column it takes, so the cells after it stay where they are.
    std::string toTerminal(std::string_view utf8);
    // The terminal's bytes as UTF-8. A character cut at the end of `bytes`
    // waits for the rest; a byte that starts none is passed on as it is (the
    // decoder rings the bell for it).
    std::string fromTerminal(std::string_view bytes);

private:
    std::string name_;
    iconv_t out_ = iconv_t(-1), in_ = iconv_t(-1);
    std::string pending_;  // the start of a character cut at the end of the last input
};

// The codeset of the user's locale (the first of LC_ALL, LC_CTYPE and LANG
// that is set): "UTF-8" for a name that says so ("en_US.utf8"), else the C
// library's answer when the locale is installed, else the part of its name
// after the dot ("ja_JP.eucJP" gives "eucJP"). `lookup` reads the
// environment. The program's own locale is left as it was.
std::string localecodeset(const std::function<std::optional<std::string>(const char *)> &lookup);

}  // namespace terminal
