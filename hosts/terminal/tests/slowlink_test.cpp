// `tebra` behind a slow link: the test's terminal reads the editor's output a
// few bytes at a time, so what the editor writes waits in the pseudo-terminal
// as it would in a serial line or a slow connection, and answers the editor's
// requests only once it has read up to them.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

using termtest::PtyEditor;

constexpr const char *PAGE_DOWN = "\x1b[6~", *PAGE_UP = "\x1b[5~";
constexpr int WARM_UP = 20;
constexpr int STEPS = 25;

// A line of text on every sixth line: what a frame costs beyond the lines it
// brings in shows.
std::string sheetline(int n) { return n % 6 ? "" : "line " + std::to_string(n); }

std::string sheet() {
    std::string form;
    for (int n = 0; n < 51; n++) form += sheetline(n) + "\r\n";
    return form;
}

// Scroll steps faster than the link carries them: the frames made while the
// terminal had not shown the earlier ones are never sent, each frame that goes
// is made from the newest screen, and the last screen is the right one. A
// frame ends with the terminal's cursor on the editor's pointer, put where
// nothing is painted: the frames are counted as the cursor's arrivals there.
TEST(SlowLink, HeldScrollStepsAreCoalescedAndTheLastScreenIsRight) {
    PtyEditor editor("xterm-256color", {"art.txt"}, {{"art.txt", sheet()}});
    editor.answering = true;
    ASSERT_TRUE(editor.shows(63, 23, "Undo")) << editor.rows();
    editor.send("\x1b[<35;80;25M");  // the pointer to the message row's last cell
    ASSERT_TRUE(
        editor.eventually([&] { return editor.screen->cursorCol() == 79 && editor.screen->cursorRow() == 24; }));
    termtest::VtermScreen byByte;
    int frames = 0;
    bool atPointer = true;
    editor.beforeFeed = [&](std::string_view bytes) {
        for (char byte : bytes) {
            byByte.feed(std::string_view(&byte, 1));
            bool now = byByte.cursorCol() == 79 && byByte.cursorRow() == 24;
            if (now && !atPointer) frames++;
            atPointer = now;
        }
    };

    // The link: 6 bytes each 10 ms (some 4,800 bit/s); a step each 30 ms, about
    // what a step's frame takes there.
    editor.readLimit = 6;
    auto hold = [&](const char *key, int steps) {
        for (int step = 0; step < steps; step++) {
            editor.send(key);
            for (int tick = 0; tick < 3; tick++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                editor.pump();
            }
        }
        for (int quiet = 0; quiet < 1000; quiet += 10) {
            int before = frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            editor.pump();
            if (frames != before) quiet = 0;
        }
    };
    // The first screen went at once: the link got slow after it. Down and
    // back, some 2 kB, before the steps counted: enough for the pace to see it.
    hold(PAGE_DOWN, WARM_UP);
    hold(PAGE_UP, WARM_UP);
    frames = 0;
    hold(PAGE_DOWN, STEPS);
    editor.readLimit = SIZE_MAX;
    editor.pump();

    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, STEPS / 2) << "one frame a step would be " << STEPS;
    for (int row = 1; row <= 20; row++)
        EXPECT_EQ(editor.screen->row(row).substr(0, 10),
                  (sheetline(STEPS + row - 1) + std::string(10, ' ')).substr(0, 10))
            << "row " << row << ":\n"
            << editor.rows();
}

}  // namespace
}  // namespace terminal
