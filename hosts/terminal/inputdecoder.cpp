#include "hosts/terminal/inputdecoder.h"

#include <algorithm>

#include "platform/charset.h"
#include "platform/utf8.h"

namespace terminal {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::string_view PASTE_END = "\x1b[201~";
// Longer CSI sequences are no reply or key the editor could use.
constexpr std::size_t CSI_LIMIT = 32;
// Longer than any colour's answer (OSC 12;rgb:ffff/ffff/ffff).
constexpr std::size_t OSC_LIMIT = 48;

struct CsiParams {
    char prefix = 0;  // a private marker such as '<' or '?'
    std::vector<int> numbers;
    char intermediate = 0;  // the last one, if any
};

CsiParams parsecsi(std::string_view seq) {
    CsiParams p;
    if (!seq.empty() && seq[0] >= 0x3C && seq[0] <= 0x3F) {
        p.prefix = seq[0];
        seq.remove_prefix(1);
    }
    int value = 0;
    bool any = false;
    for (char c : seq) {
        if (c >= '0' && c <= '9') {
            value = value < 100000 ? value * 10 + (c - '0') : value;
            any = true;
        } else if (c == ';' || c == ':') {
            p.numbers.push_back(value);
            value = 0;
            any = false;
        } else if (c >= 0x20 && c <= 0x2F) {
            p.intermediate = c;
        }
    }
    if (any || !p.numbers.empty()) p.numbers.push_back(value);
    return p;
}

}  // namespace

InputDecoder::InputDecoder(int escMs, bool wheelPairs) : escMs_(escMs), wheelPairs_(wheelPairs) {}

void InputDecoder::add(std::string_view bytes) {
    for (char c : bytes) add(std::uint8_t(c));
}

void InputDecoder::add(std::uint8_t byte) {
    waited_ = 0;
    switch (state_) {
    case State::Ground: ground(byte); break;
    case State::Esc: esc(byte); break;
    case State::Csi: csi(byte); break;
    case State::Ss3:
        if ((byte >= '0' && byte <= '9') || byte == ';') break;  // old xterm modifiers
        state_ = State::Ground;
        ss3(byte);
        break;
    case State::String:
        // An OSC, DCS, APC or PM string ends with BEL or ST (ESC \).
        if (byte == 0x07)
            finishOsc();
        else if (byte == ESC)
            state_ = State::StringEsc;
        else if (osc_ && seq_.size() <= OSC_LIMIT)
            seq_ += char(byte);
        break;
    case State::StringEsc:
        if (byte == '\\') {
            finishOsc();
        } else {
            osc_ = false;  // no colour's answer holds an Esc
            state_ = State::String;
        }
        break;
    case State::X10:
        seq_ += char(byte);
        if (seq_.size() == 3) finishX10();
        break;
    case State::Utf8: utf8(byte); break;
    case State::Paste: paste(byte); break;
    }
}

void InputDecoder::ground(std::uint8_t byte) {
    if (byte == ESC) {
        state_ = State::Esc;
    } else if (byte == 0x00) {
        // Ctrl+Space: on DOS a 00h starts a two-byte extended key, which this
        // keyboard never sends.
    } else if (byte == 0x7F || byte == 0x08) {
        key(0x08);  // Backspace, whichever byte the terminal sends for it
    } else if (byte < 0x80) {
        key(byte);
    } else if (std::size_t n = utf8::sequencelength(byte)) {
        seq_.assign(1, char(byte));
        utf8Need_ = n;
        state_ = State::Utf8;
    } else {
        emit(Unconvertible{});
    }
}

void InputDecoder::esc(std::uint8_t byte) {
    switch (byte) {
    case '[':
        seq_.clear();
        state_ = State::Csi;
        break;
    case 'O': state_ = State::Ss3; break;
    case ']':
        seq_.clear();
        osc_ = true;
        state_ = State::String;
        break;
    case 'P':
    case '_':
    case '^':
    case 'X':
        osc_ = false;
        state_ = State::String;
        break;
    case ESC:
        key(ESC);  // the first of two Esc presses; the second waits its turn
        break;
    default:
        // Esc followed at once by another key (an Alt chord, or fast typing):
        // both keys, in order.
        key(ESC);
        state_ = State::Ground;
        ground(byte);
    }
}

void InputDecoder::csi(std::uint8_t byte) {
    if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        if (seq_.size() <= CSI_LIMIT) finishCsi(byte);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        if (seq_.size() <= CSI_LIMIT) seq_ += char(byte);
    } else {
        // Not part of any CSI sequence: the sequence is broken off and the
        // byte is read on its own.
        state_ = State::Ground;
        ground(byte);
    }
}

void InputDecoder::finishCsi(std::uint8_t final) {
    if (final == 'M' && seq_.empty()) {
        state_ = State::X10;
        return;
    }
    CsiParams p = parsecsi(seq_);
    if (p.prefix == '?' && p.intermediate == '$' && final == 'y') {
        if (p.numbers.size() == 2) emit(ModeReport{p.numbers[0], p.numbers[1]});
        return;
    }
    if (p.intermediate) return;
    if (p.prefix == '<') {
        if ((final == 'M' || final == 'm') && p.numbers.size() == 3)
            mouse(p.numbers[0], p.numbers[1] - 1, p.numbers[2] - 1, final == 'm');
        return;
    }
    if (p.prefix) return;
    int first = p.numbers.empty() ? 0 : p.numbers[0];
    switch (final) {
    case 'A': emit(EditKeyPress{EDITKEY_UP}); break;
    case 'B': emit(EditKeyPress{EDITKEY_DOWN}); break;
    case 'C': emit(EditKeyPress{EDITKEY_RIGHT}); break;
    case 'D': emit(EditKeyPress{EDITKEY_LEFT}); break;
    case 'R':
        if (p.numbers.size() == 2) emit(CursorReport{p.numbers[0], p.numbers[1]});
        break;
    case '~':
        switch (first) {
        case 2: emit(EditKeyPress{EDITKEY_INS}); break;
        case 3: emit(EditKeyPress{EDITKEY_DEL}); break;
        case 5: emit(EditKeyPress{EDITKEY_ROLL_DOWN}); break;  // Page Up
        case 6: emit(EditKeyPress{EDITKEY_ROLL_UP}); break;    // Page Down
        case 200:
            paste_.clear();
            pasteEndMatched_ = 0;
            state_ = State::Paste;
            break;
        default: break;
        }
        break;
    default: break;
    }
}

void InputDecoder::ss3(std::uint8_t final) {
    switch (final) {
    case 'A': emit(EditKeyPress{EDITKEY_UP}); break;
    case 'B': emit(EditKeyPress{EDITKEY_DOWN}); break;
    case 'C': emit(EditKeyPress{EDITKEY_RIGHT}); break;
    case 'D': emit(EditKeyPress{EDITKEY_LEFT}); break;
    case 'M': key('\r'); break;  // keypad Enter
    case 'X': key('='); break;
    default:
        // The application keypad: SS3 j..y stand for * + , - . / 0..9.
        if (final >= 'j' && final <= 'y') key(std::uint8_t("*+,-./0123456789"[final - 'j']));
        break;
    }
}

// Only the cursor colour's answer means anything: "12;" and a value of the
// characters colour values are written with.
void InputDecoder::finishOsc() {
    state_ = State::Ground;
    if (!osc_ || seq_.size() > OSC_LIMIT || !seq_.starts_with("12;")) return;
    std::string name = seq_.substr(3);
    const char *allowed = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ#:/.";
    if (name.empty() || name.find_first_not_of(allowed) != std::string::npos) return;
    emit(CursorColourReport{name});
}

void InputDecoder::finishX10() {
    state_ = State::Ground;
    int code = std::uint8_t(seq_[0]) - 32;
    int col = std::uint8_t(seq_[1]) - 33, row = std::uint8_t(seq_[2]) - 33;
    // X10 says only "released", not which button.
    bool release = (code & 3) == 3 && !(code & (32 | 64));
    mouse(code, col, row, release);
}

void InputDecoder::mouse(int code, int col, int row, bool release) {
    // Buttons 8 to 11 (a mouse's side buttons) are no buttons of the PC-9801's
    // mouse; read as their low bits they would be clicks of the left one.
    if (col < 0 || row < 0 || (code & 128)) return;
    int button = code & 3;
    if (code & 64) {
        // The wheel: rolling down moves the view forward, as ROLL UP does.
        if (!release && button == 0) wheel(EDITKEY_ROLL_DOWN);
        if (!release && button == 1) wheel(EDITKEY_ROLL_UP);
        return;
    }
    // A report that names no button and is no release is motion, with the
    // motion flag or without it (rxvt-unicode leaves it off until the first
    // click).
    if ((code & 32) || (button == 3 && !release)) {
        if (button == 3)
            emit(MouseReport{MouseAction::Motion, MouseReport::ANY_BUTTON, col, row});
        else
            emit(MouseReport{MouseAction::Drag, button, col, row});
        return;
    }
    if (release)
        emit(MouseReport{MouseAction::Release, button == 3 ? MouseReport::ANY_BUTTON : button, col, row});
    else
        emit(MouseReport{MouseAction::Press, button, col, row});
}

void InputDecoder::wheel(EditKey key) {
    if (wheelPartner_ == key) {
        wheelPartner_.reset();
        return;
    }
    emit(EditKeyPress{key});
    if (wheelPairs_) {
        wheelPartner_ = key;
        wheelWaited_ = 0;
    }
}

void InputDecoder::utf8(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        emit(Unconvertible{});
        state_ = State::Ground;
        ground(byte);
        return;
    }
    seq_ += char(byte);
    if (seq_.size() < utf8Need_) return;
    state_ = State::Ground;
    charset::CharConversion c = charset::utf8chartosjis(seq_);
    if (c.sjis && !c.sjis->empty())
        emit(KeyBytes{*c.sjis});
    else
        emit(Unconvertible{});
}

void InputDecoder::paste(std::uint8_t byte) {
    if (byte == std::uint8_t(PASTE_END[pasteEndMatched_])) {
        if (++pasteEndMatched_ == PASTE_END.size()) finishPaste();
        return;
    }
    // What looked like the end bracket was text after all.
    for (std::size_t i = 0; i < pasteEndMatched_; i++) storePaste(std::uint8_t(PASTE_END[i]));
    pasteEndMatched_ = 0;
    if (byte == ESC)
        pasteEndMatched_ = 1;
    else
        storePaste(byte);
}

void InputDecoder::storePaste(std::uint8_t byte) {
    if (paste_.size() < PASTE_LIMIT) paste_ += char(byte);
}

void InputDecoder::finishPaste() {
    state_ = State::Ground;
    PastedText text = pastedfromutf8(paste_);
    paste_.clear();
    if (!text.text.empty()) emit(Paste{std::move(text)});
}

void InputDecoder::timeout(int elapsedMs) {
    if (wheelPartner_ && (wheelWaited_ += elapsedMs) >= WHEEL_PAIR_MS) wheelPartner_.reset();
    if (state_ == State::Ground) return;
    waited_ += elapsedMs;
    if (waited_ < quietLimit()) return;
    waited_ = 0;
    switch (state_) {
    case State::Esc: key(ESC); break;
    case State::Utf8: emit(Unconvertible{}); break;
    case State::Paste:
        pasteEndMatched_ = 0;  // the start of an end bracket that never came whole
        finishPaste();
        break;
    default: break;  // a sequence broken off by the terminal: dropped
    }
    state_ = State::Ground;
}

int InputDecoder::msUntilTimeout() const {
    int ms = -1;
    if (state_ != State::Ground) ms = std::max(quietLimit() - waited_, 0);
    if (wheelPartner_) {
        int partner = std::max(WHEEL_PAIR_MS - wheelWaited_, 0);
        ms = ms < 0 ? partner : std::min(ms, partner);
    }
    return ms;
}

std::vector<InputEvent> InputDecoder::take() {
    std::vector<InputEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace terminal
