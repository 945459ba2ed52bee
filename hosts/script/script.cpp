/*
 * Turns script lines into the actions a runner plays. parseline drops a trailing CR, lets blank
 * and comment lines through without actions, and passes the rest to lineactions, which picks a
 * helper by the first word. The helpers return the finished actions or throw a Fault with the
 * reason; parseline catches it and puts the line number in front, so no Fault leaves it. No state
 * is kept between lines, which lets a caller parse them one at a time or all at once with parse.
 * Text taken from the script goes through visible before it appears in a message.
 */
#include "hosts/script/script.h"

#include <charconv>
#include <optional>

#include "hosts/script/scriptlines.h"
#include "platform/charset.h"
#include "platform/mouse.h"
#include "platform/utf8.h"

namespace script {
namespace {

struct NamedByte {
    std::string_view name;
    char byte;
};
constexpr NamedByte NAMED_BYTES[] = {
    {"Enter", 0x0D}, {"Esc", 0x1B},   {"Backspace", 0x08}, {"Tab", 0x09},
    {"Space", 0x20}, {"CtrlZ", 0x1A}, {"CtrlY", 0x19},     {"CtrlC", 0x03},
};

struct NamedEditKey {
    std::string_view name;
    EditKey key;
};
constexpr NamedEditKey NAMED_EDIT_KEYS[] = {
    {"Up", EDITKEY_UP},          {"Down", EDITKEY_DOWN},          {"Left", EDITKEY_LEFT}, {"Right", EDITKEY_RIGHT},
    {"RollUp", EDITKEY_ROLL_UP}, {"RollDown", EDITKEY_ROLL_DOWN}, {"Ins", EDITKEY_INS},   {"Del", EDITKEY_DEL},
};

// The position gives the bit: dumpline starts at 1 and doubles it for each name passed, so "gfx"
// is 4. The order must match the SECTION_ constants the runner tests.
constexpr std::string_view SECTION_NAMES[] = {"screen", "attr", "gfx", "sheet", "state"};

// A failed check: the reason, without the line number.
struct Fault {
    std::string reason;
};

bool isblank(char c) { return c == ' ' || c == '\t'; }

// The words are views into text, not copies. lineactions relies on this when it works out where
// the command ends, and text must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isblank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isblank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::optional<int> number(std::string_view word, int base = 10) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word has to be digits: "12x" stops early and fails, and a value too large for int
    // sets ec. Signs are refused, so callers need only check the upper limit. The test for an
    // empty word comes before word[0] is read.
    if (ec != std::errc() || end != word.data() + word.size() || word.empty() || word[0] == '-' || word[0] == '+')
        return std::nullopt;
    return value;
}

std::string quoted(std::string_view word) { return "'" + visible(word) + "'"; }

bool iscomment(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && isblank(line[first])) ++first;
    return first < line.size() && line[first] == '#';
}

// Named keys come first, then a single printable ASCII character, then a hex code. A blank has to
// be written as Space, since words() splits at blanks.
Action keyaction(std::string_view name) {
    for (const NamedByte &named : NAMED_BYTES)
        if (name == named.name) return KeyBytes{std::string(1, named.byte)};
    for (const NamedEditKey &named : NAMED_EDIT_KEYS)
        if (name == named.name) return EditKeyPress{named.key};
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) return KeyBytes{std::string(name)};
    // The length of 4 allows exactly two hex digits, so the code fits one byte: "0x41" gives 'A'.
    // Something like "0xZZ" falls through to the fault below.
    if (name.size() == 4 && name.substr(0, 2) == "0x")
        if (std::optional<int> code = number(name.substr(2), 16))
            return KeyBytes{std::string(1, static_cast<char>(*code))};
    throw Fault{"unknown key name " + quoted(name)};
}

std::vector<Action> keyline(const std::vector<std::string_view> &args) {
    if (args.empty()) throw Fault{"key needs at least one key name"};
    std::vector<Action> actions;
    for (std::string_view name : args) actions.push_back(keyaction(name));
    return actions;
}

// The Shift-JIS bytes of each character of `text`.
std::vector<std::string> sjischars(std::string_view command, std::string_view text) {
    if (text.empty()) throw Fault{std::string(command) + " needs text"};
    std::vector<std::string> chars;
    while (!text.empty()) {
        charset::CharConversion conversion = charset::utf8chartosjis(text);
        // At least one byte is counted even if the conversion consumed none, so the message has
        // something to quote and the loop always moves on.
        std::size_t consumed = conversion.consumed ? conversion.consumed : 1;
        if (!conversion.sjis) throw Fault{quoted(text.substr(0, consumed)) + " cannot be held in Shift-JIS"};
        chars.push_back(*conversion.sjis);
        text.remove_prefix(consumed);
    }
    return chars;
}

std::vector<Action> typeline(std::string_view text) {
    std::vector<Action> actions;
    // One action per character keeps both bytes of a double-byte character in the same event,
    // where the program receives them together.
    for (std::string &bytes : sjischars("type", text)) actions.push_back(KeyBytes{std::move(bytes)});
    return actions;
}

std::vector<Action> burstline(std::string_view text) {
    std::string bytes;
    for (const std::string &one : sjischars("burst", text)) bytes += one;
    return {KeyBytes{bytes}};
}

// The text of a paste line: \n, \r and \t stand for LF, CR and a tab, \\ for
// a backslash; any other character as it is (one Shift-JIS lacks too).
std::vector<Action> pasteline(std::string_view text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); i++) {
        // Going byte by byte is enough to find backslashes, because UTF-8 uses no ASCII byte
        // inside a longer character.
        if (text[i] != '\\') {
            utf8 += text[i];
            continue;
        }
        // A backslash that ends the line escapes nothing: it is quoted alone.
        const std::size_t at = i;
        char escaped = i + 1 < text.size() ? text[++i] : '\0';
        switch (escaped) {
        case 'n': utf8 += '\n'; break;
        case 'r': utf8 += '\r'; break;
        case 't': utf8 += '\t'; break;
        case '\\': utf8 += '\\'; break;
        default: throw Fault{"paste knows the escapes \\n \\r \\t \\\\, not " + quoted(text.substr(at, 2))};
        }
    }
    // Decodes the text only to check it, so that broken UTF-8 is reported with its line number and
    // not passed on. An empty text passes and gives an empty paste.
    for (std::string_view rest = utf8; !rest.empty();) {
        std::optional<utf8::Decoded> c = utf8::decodefirst(rest);
        if (!c) throw Fault{"the text of paste is no UTF-8"};
        rest.remove_prefix(c->length);
    }
    return {Paste{pastedfromutf8(utf8)}};
}

std::vector<Action> mouseline(MouseEvent::Kind kind, const std::vector<std::string_view> &args, bool mouse) {
    if (!mouse) throw Fault{"mouse lines need a mouse driver (--mouse=absent)"};
    bool buttonAllowed = kind != MouseEvent::Move;
    int button = MouseDriver::LEFT;
    if (buttonAllowed && args.size() == 3 && args[2] == "right") button = MouseDriver::RIGHT;
    if (buttonAllowed && args.size() == 3 && args[2] == "middle") button = MouseDriver::MIDDLE;
    // The button is still LEFT here unless a third word named another one, so this catches a wrong
    // word, too few or too many words, and a button on a move line. After it args[0] and args[1]
    // are known to exist.
    if (args.size() != 2 && button == MouseDriver::LEFT)
        throw Fault{buttonAllowed ? "expected COL ROW [right|middle]" : "expected COL ROW"};
    std::optional<int> col = number(args[0]), row = number(args[1]);
    if (!col || *col > 79) throw Fault{"COL must be 0..79, not " + quoted(args[0])};
    if (!row || *row > 24) throw Fault{"ROW must be 0..24, not " + quoted(args[1])};
    return {MouseEvent{kind, *col, *row, button}};
}

std::vector<Action> sleepline(const std::vector<std::string_view> &args) {
    std::optional<int> ms = args.size() == 1 ? number(args[0]) : std::nullopt;
    if (!ms) throw Fault{"sleep needs MS, a number of milliseconds"};
    return {Sleep{*ms}};
}

std::vector<Action> dumpline(const std::vector<std::string_view> &args) {
    unsigned sections = 0;
    for (std::string_view name : args) {
        unsigned bit = 1;
        // A name that is not found shifts the bit past the last section: five names passed give
        // 32, which the test after the loop refuses. Naming a section twice sets the same bit and
        // is harmless.
        for (std::string_view known : SECTION_NAMES) {
            if (name == known) break;
            bit <<= 1;
        }
        if (bit > SECTION_ALL) throw Fault{"unknown dump section " + quoted(name)};
        sections |= bit;
    }
    // A bare "dump" means all sections.
    return {Dump{sections ? sections : SECTION_ALL}};
}

std::vector<Action> shotline(std::string_view path) {
    if (path.empty()) throw Fault{"shot needs FILE"};
    return {Shot{std::string(path)}};
}

std::vector<Action> lineactions(std::string_view text, bool mouse) {
    // The caller has ruled out blank lines, so there is a first word to take.
    std::vector<std::string_view> args = words(text);
    std::string_view command = args.front();
    args.erase(args.begin());
    // The text of type and burst is the rest of the line after one blank, so
    // that leading and inner blanks are typed as written; so is shot's file
    // name, which may hold blanks.
    std::size_t commandEnd = command.data() - text.data() + command.size();
    // Skips exactly one character after the command: "type  ab" leaves " ab". For a bare "type"
    // the min keeps the start within the text, and rest is empty.
    std::string_view rest = text.substr(std::min(text.size(), commandEnd + 1));

    if (command == "key") return keyline(args);
    if (command == "type") return typeline(rest);
    if (command == "burst") return burstline(rest);
    if (command == "paste") return pasteline(rest);
    if (command == "move") return mouseline(MouseEvent::Move, args, mouse);
    if (command == "click") return mouseline(MouseEvent::Click, args, mouse);
    if (command == "dblclick") return mouseline(MouseEvent::DoubleClick, args, mouse);
    if (command == "down") return mouseline(MouseEvent::Down, args, mouse);
    if (command == "up") return mouseline(MouseEvent::Up, args, mouse);
    if (command == "sleep") return sleepline(args);
    if (command == "dump") return dumpline(args);
    if (command == "shot") return shotline(rest);
    throw Fault{"unknown command " + quoted(command)};
}

}  // namespace

ParsedLine parseline(std::string_view text, int number, bool mouse) {
    ParsedLine parsed{Line{number, {}}, {}};
    // Lets scripts with CR LF line ends work; otherwise the CR would be typed by a type line or
    // end up in the file name of a shot.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (words(text).empty() || iscomment(text)) return parsed;
    try {
        parsed.line.actions = lineactions(text, mouse);
    } catch (const Fault &fault) {
        parsed.error = "line " + std::to_string(number) + ": " + fault.reason;
    }
    return parsed;
}

// Carries on after errors, so the result holds the good lines and the messages side by side, each
// in script order; a caller has to look at errors before playing lines.
Parsed parse(std::string_view text, bool mouse) {
    Parsed parsed;
    TextLines lines(text);
    std::string_view line;
    for (int number = 1; lines.next(line); ++number) {
        ParsedLine one = parseline(line, number, mouse);
        if (!one.error.empty())
            parsed.errors.push_back(std::move(one.error));
        else if (!one.line.actions.empty())
            parsed.lines.push_back(std::move(one.line));
    }
    return parsed;
}

// Keeps control characters and broken bytes from reaching a terminal through a message.
// Backslashes are doubled, so an escape cannot be confused with the same characters in the text.
std::string visible(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    while (!text.empty()) {
        std::optional<utf8::Decoded> c = utf8::decodefirst(text);
        // U+0080 to U+009F are control characters as well, though they take two bytes in UTF-8.
        bool control = !c || c->codepoint < 0x20 || (c->codepoint >= 0x7F && c->codepoint < 0xA0);
        if (c && c->codepoint == '\\') {
            out += "\\\\";
        } else if (control) {
            auto byte = static_cast<unsigned char>(text[0]);
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += text.substr(0, c->length);
        }
        // Control characters and undecodable input go one byte at a time: U+0085 comes out as \xC2
        // and then, for the byte left over, \x85. The length is read only where the decoding
        // succeeded.
        text.remove_prefix(control ? 1 : c->length);
    }
    return out;
}

}  // namespace script
