// The editor's console output as plain UTF-8 text for the normal screen: what
// it writes before it first clears the screen (option and start-up messages),
// and the message it leaves just before an error exit. Escape sequences are
// dropped, a clear screen starts the text afresh, line ends and tabs stay;
// bytes split over several writes are put together first.
#pragma once
#include <string>
#include <string_view>

namespace terminal {

class ConsoleText {
public:
    // Takes console bytes from the front of `bytes` up to and including the
    // first clear screen, or all of them; their text comes out in `text`.
    // True when a clear screen was taken: the text before it is gone from
    // the screen.
    bool feed(std::string_view &bytes, std::string &text);

    // The text after the last clear screen in `bytes`.
    static std::string lastScreen(std::string_view bytes);

private:
    enum class State { Text, Esc, Csi };
    void flush(std::string &text);

    State state_ = State::Text;
    std::string csi_;
    std::string sjis_;  // text bytes not yet converted
};

// Shift-JIS text from the editor's standard error as UTF-8, line ends kept.
std::string errortext(std::string_view sjis);

}  // namespace terminal
