#include "hosts/terminal/consoletext.h"

#include "platform/charset.h"

namespace terminal {

namespace {

constexpr char ESC = 0x1B;

// Text bytes as UTF-8 through the character tables. Line ends and tabs, which
// a terminal's normal screen understands, pass as they are; other control
// bytes are left out (BEL rings the bell by itself). A control byte is never
// the second byte of a pair, so it always splits the text.
std::string toutf8(std::string_view sjis) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= sjis.size(); i++) {
        if (i < sjis.size() && std::uint8_t(sjis[i]) >= 0x20) continue;
        if (i > start) out += charset::sjistoutf8(sjis.substr(start, i - start));
        if (i < sjis.size() && (sjis[i] == '\n' || sjis[i] == '\r' || sjis[i] == '\t')) out += sjis[i];
        start = i + 1;
    }
    return out;
}

// The length of `sjis` without a lead byte at its end still waiting for its
// second byte.
std::size_t completelength(std::string_view sjis) {
    std::size_t i = 0;
    while (i < sjis.size()) {
        if (!charset::issjislead(std::uint8_t(sjis[i])))
            i++;
        else if (i + 1 == sjis.size())
            return i;
        else
            i += 2;
    }
    return sjis.size();
}

}  // namespace

bool ConsoleText::feed(std::string_view &bytes, std::string &text) {
    while (!bytes.empty()) {
        char c = bytes.front();
        bytes.remove_prefix(1);
        switch (state_) {
        case State::Text:
            if (c == ESC) {
                flush(text);
                state_ = State::Esc;
            } else {
                sjis_ += c;
            }
            break;
        case State::Esc:
            csi_.clear();
            // Escapes other than CSI are dropped, as the console drops them.
            state_ = c == '[' ? State::Csi : State::Text;
            break;
        case State::Csi:
            if (std::uint8_t(c) >= 0x40 && std::uint8_t(c) <= 0x7E) {
                state_ = State::Text;
                if (c == 'J' && csi_ == "2") {
                    sjis_.clear();
                    return true;
                }
            } else if (csi_.size() < 16) {
                csi_ += c;
            }
            break;
        }
    }
    std::size_t whole = completelength(sjis_);
    std::string pending = sjis_.substr(whole);
    sjis_.resize(whole);
    flush(text);
    sjis_ = std::move(pending);
    return false;
}

void ConsoleText::flush(std::string &text) {
    text += toutf8(sjis_);
    sjis_.clear();
}

std::string ConsoleText::lastScreen(std::string_view bytes) {
    std::string text;
    ConsoleText console;
    while (!bytes.empty()) {
        std::string part;
        if (console.feed(bytes, part))
            text.clear();
        else
            text += part;
    }
    return text;
}

std::string errortext(std::string_view sjis) { return toutf8(sjis); }

}  // namespace terminal
