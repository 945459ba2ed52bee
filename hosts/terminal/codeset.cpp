#include "hosts/terminal/codeset.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <utility>

#include "platform/utf8.h"

namespace terminal {

namespace {

// The name with case, '-' and '_' ignored, as locale names vary in them.
std::string folded(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        out += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return out;
}

// The iconv name for the terminal's set, "" for one sent UTF-8. Shift-JIS
// terminals get CP932, whose 5Ch is the backslash every escape and path needs.
std::string iconvname(std::string_view codeset) {
    std::string name = folded(codeset);
    if (name == "EUCJP" || name == "UJIS" || name == "EUCJPMS") return "EUC-JP";
    if (name == "SJIS" || name == "SHIFTJIS" || name == "CP932" || name == "WINDOWS31J" || name == "MSKANJI")
        return "CP932";
    return "";
}

// Whether a character takes two columns in a Japanese terminal: the East
// Asian wide and full-width blocks.
bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Converts as much of `in` as `cd` takes, appending to `out`; returns the
// errno that stopped it (0 when all of `in` went).
int convert(iconv_t cd, std::string_view &in, std::string &out) {
    char buf[4096];
    while (!in.empty()) {
        char *src = const_cast<char *>(in.data());
        std::size_t left = in.size();
        char *dst = buf;
        std::size_t room = sizeof buf;
        std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        int err = r == std::size_t(-1) ? errno : 0;
        out.append(buf, std::size_t(dst - buf));
        in.remove_prefix(in.size() - left);
        if (err && err != E2BIG) return err;
    }
    return 0;
}

}  // namespace

TerminalCodeset::TerminalCodeset(std::string_view codeset) : name_(iconvname(codeset)) {
    if (name_.empty()) return;
    out_ = ::iconv_open(name_.c_str(), "UTF-8");
    in_ = ::iconv_open("UTF-8", name_.c_str());
    if (out_ == iconv_t(-1) || in_ == iconv_t(-1)) {
        // A C library without these tables: UTF-8 as for any other codeset.
        if (out_ != iconv_t(-1)) ::iconv_close(out_);
        if (in_ != iconv_t(-1)) ::iconv_close(in_);
        out_ = in_ = iconv_t(-1);
        name_.clear();
    }
}

TerminalCodeset::~TerminalCodeset() {
    if (out_ != iconv_t(-1)) ::iconv_close(out_);
    if (in_ != iconv_t(-1)) ::iconv_close(in_);
}

std::string TerminalCodeset::toTerminal(std::string_view utf8) {
    if (name_.empty()) return std::string(utf8);
    std::string out;
    while (!utf8.empty()) {
        if (convert(out_, utf8, out) == 0) break;
        // The set lacks the character (or it is no UTF-8): question marks
        // as wide as it is.
        std::optional<utf8::Decoded> c = utf8::decodefirst(utf8);
        out += c && wide(c->codepoint) ? "??" : "?";
        utf8.remove_prefix(c ? c->length : 1);
    }
    return out;
}

std::string TerminalCodeset::fromTerminal(std::string_view bytes) {
    if (name_.empty()) return std::string(bytes);
    std::string joined = pending_ + std::string(bytes);
    pending_.clear();
    std::string_view in = joined;
    std::string out;
    while (!in.empty()) {
        int err = convert(in_, in, out);
        if (err == 0) break;
        if (err == EINVAL) {  // cut at the end: the rest comes with the next read
            pending_ = std::string(in);
            break;
        }
        out += in[0];
        in.remove_prefix(1);
    }
    return out;
}

std::string localecodeset(const std::function<std::optional<std::string>(const char *)> &lookup) {
    std::string locale = "C";
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        std::optional<std::string> name = lookup(variable);
        if (name && !name->empty()) {
            locale = std::move(*name);
            break;
        }
    }
    std::size_t dot = locale.find('.');
    std::string named = dot == std::string::npos ? "" : locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
    // A name that says UTF-8 is taken at its word: loading the locale only to
    // hear it again would map its character tables, a twentieth of the
    // editor's memory, for nothing else reads them.
    if (folded(named) == "UTF8") return "UTF-8";
    std::string codeset;
    const char *before = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = before ? before : "C";
    if (std::setlocale(LC_CTYPE, locale.c_str())) codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!codeset.empty()) return codeset;
    // Not installed here: the name still says what the terminal is.
    return named;
}

}  // namespace terminal
