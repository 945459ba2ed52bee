// Text for the desktop's clipboard as OSC 52: the base64 the terminal decodes
// gives the text back, and Ctrl+C in `tebra` sends it.
#include "hosts/terminal/osc52.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

// What a terminal makes of the payload: nullopt for what is no base64.
std::optional<std::string> unbase64(std::string_view text) {
    static const std::string DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int pads = 0;
        for (std::size_t k = 0; k < 4; k++) {
            char c = text[i + k];
            std::size_t digit = DIGITS.find(c);
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                pads++;
                digit = 0;
            } else if (digit == std::string::npos || pads > 0) {
                return std::nullopt;
            }
            group = group << 6 | std::uint32_t(digit);
        }
        for (int k = 0; k < 3 - pads; k++) out += char(group >> (16 - 8 * k) & 0xFF);
    }
    return out;
}

TEST(Osc52, TheBase64DecodesToTheTextAgain) {
    // The test vectors of RFC 4648, and text of every kind.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[text, encoded] : vectors) EXPECT_EQ(base64(text), encoded) << text;
    std::string all;
    for (int byte = 0; byte < 256; byte++) all += char(byte);
    for (const std::string &text : {all, std::string("猫 ｱ 〓\n  +--+\n"), std::string(1000, 'x')})
        EXPECT_EQ(unbase64(base64(text)), text);
    EXPECT_EQ(osc52("ab\n"), "\x1b]52;c;YWIK\a");
}

// The payloads of every OSC 52 in what the editor sent, decoded.
std::vector<std::string> clipboardtexts(const std::string &sent) {
    std::vector<std::string> texts;
    const std::string start = "\x1b]52;c;";
    for (std::size_t at = sent.find(start); at != std::string::npos; at = sent.find(start, at + 1)) {
        std::size_t end = sent.find('\a', at);
        if (end == std::string::npos) break;
        std::size_t from = at + start.size();
        texts.push_back(unbase64(sent.substr(from, end - from)).value_or("(no base64)"));
    }
    return texts;
}

bool showsmessage(termtest::PtyEditor &editor, const std::string &message) {
    return editor.rows().find(message) != std::string::npos;
}

TEST(Osc52, CtrlCSendsTheClipboardOrTheDrawing) {
    termtest::PtyEditor editor;
    std::string sent;
    editor.beforeFeed = [&](std::string_view bytes) { sent += bytes; };
    ASSERT_TRUE(editor.shows(63, 23, "Undo")) << "no first screen";
    editor.click(4, 2);  // a dot on Sheet line 1: the drawing's used lines are 2
    editor.settle();
    editor.send("\x03");
    ASSERT_TRUE(editor.eventually([&] { return clipboardtexts(sent).size() == 1; })) << "no OSC 52";
    EXPECT_EQ(clipboardtexts(sent)[0], "\n    *\n");
    // The message is the next frame's: the clipboard's bytes may go before it.
    EXPECT_TRUE(editor.eventually([&] { return showsmessage(editor, "絵の2行を端末へ送りました"); })) << editor.rows();
    // A paste is the clipboard: its rows go, trailing spaces dropped.
    editor.send("\x1b[<35;21;6M\x1b[200~猫  \r\n\tz\x1b[201~");
    editor.settle();
    editor.send("\r");
    editor.settle();
    editor.send("\x03");
    ASSERT_TRUE(editor.eventually([&] { return clipboardtexts(sent).size() == 2; }));
    EXPECT_EQ(clipboardtexts(sent)[1], "猫\n        z\n");
    EXPECT_TRUE(editor.eventually([&] { return showsmessage(editor, "クリップボードの2行を端末へ送りました"); }))
        << editor.rows();
}

}  // namespace
}  // namespace terminal
