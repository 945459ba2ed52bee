// `tebra` behind a slow link: the test's terminal reads the editor's output a
// few bytes at a time, so what the editor writes waits in the pseudo-terminal
// as it would in a serial line or a slow connection, and answers the editor's
// requests only once it has read up to them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>

#include <fstream>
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

// Every line full: a whole screen of them is some kB.
std::string fullline(int n) {
    return ("line " + std::to_string(n) + " " + std::string(78, char('a' + n % 26))).substr(0, 78);
}

std::string sheet(std::string (*line)(int) = sheetline) {
    std::string form;
    for (int n = 0; n < 51; n++) form += line(n) + "\r\n";
    return form;
}

// The flags of the open file behind descriptor `fd` of process `pid`.
int openflags(pid_t pid, int fd) {
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    for (std::string key; info >> key;) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            return int(std::stol(octal, nullptr, 8));
        }
    }
    return -1;
}

// The terminal the editor was given, shared with the shell, stays blocking.
void expectblocking(pid_t pid) {
    for (int fd = 0; fd <= 2; fd++) EXPECT_EQ(openflags(pid, fd) & O_NONBLOCK, 0) << "descriptor " << fd;
}

// Input the editor has not read yet.
int unread(int terminal) {
    int n = -1;
    ::ioctl(terminal, FIONREAD, &n);
    return n;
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

// Whether the editor reads all that was typed within the deadline, with
// nothing read from it meanwhile.
bool keysread(int terminal) {
    for (int ms = 0; ms < termtest::DEADLINE_MS; ms += 10) {
        if (unread(terminal) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Each new size redraws the whole screen of full lines, some kB: many times
// what the pseudo-terminal holds, which the test's terminal does not read.
constexpr int REDRAWS = 40;
void fill(PtyEditor &editor) {
    for (int i = 0; i < REDRAWS; i++) {
        editor.resize(80, 25 + (i + 1) % 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A terminal that takes nothing for a while (the pseudo-terminal fills, as a
// serial line's buffer does) while keys keep coming: the editor goes on
// reading them and makes no frame until the terminal has taken the one before;
// once the terminal reads again, one frame of the newest screen follows what
// was queued. The frames never wait in the editor, so the terminal it was
// given is never switched to non-blocking, which the shell would inherit.
TEST(SlowLink, ATerminalThatTakesNothingHoldsTheFramesNotTheEditor) {
    PtyEditor editor("xterm-256color", {"art.txt"}, {{"art.txt", sheet(fullline)}});
    const int terminal = editor.nextReader();
    ASSERT_TRUE(editor.shows(63, 23, "Undo")) << editor.rows();
    std::string read;
    editor.beforeFeed = [&](std::string_view bytes) { read += bytes; };
    editor.pump();
    read.clear();

    // The steps, with nothing read meanwhile, after more than the
    // pseudo-terminal holds.
    fill(editor);
    for (int step = 0; step < STEPS; step++) {
        editor.write(PAGE_DOWN);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(keysread(terminal)) << unread(terminal) << " bytes of keys unread";
    expectblocking(editor.pid());

    editor.settle(300);
    std::size_t full = 0;
    for (std::size_t at = read.find("Undo"); at != std::string::npos; at = read.find("Undo", at + 1)) full++;
    EXPECT_LT(full, REDRAWS / 2u) << "of " << read.size() << " bytes";
    for (int row = 1; row <= 20; row++)
        EXPECT_EQ(editor.screen->row(row).substr(0, 10), fullline(STEPS + row - 1).substr(0, 10))
            << "row " << row << ":\n"
            << editor.rows();
}

// Leaving while the terminal takes nothing: once it reads again it gets the
// rest of the frame that waited, then the way back, whole; nothing of the
// frame comes after it, onto the shell's screen.
TEST(SlowLink, TheWayOutSendsTheRestOfTheFrameFirst) {
    PtyEditor editor("xterm-256color", {"art.txt"}, {{"art.txt", sheet(fullline)}});
    const int terminal = editor.nextReader();
    ASSERT_TRUE(editor.shows(63, 23, "Undo")) << editor.rows();
    fill(editor);
    editor.write("\x1b");  // the menu, and its Quit (nothing to save)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    editor.write("Q");
    ASSERT_TRUE(keysread(terminal));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // on the way out, and waiting for the terminal
    expectblocking(editor.pid());
    ASSERT_TRUE(editor.ended()) << editor.rows();
    EXPECT_TRUE(WIFEXITED(editor.status()) && WEXITSTATUS(editor.status()) == 0);
    EXPECT_FALSE(editor.screen->altScreen());
    EXPECT_EQ(editor.screen->mouseMode(), 0);
    EXPECT_TRUE(editor.screen->cursorVisible());
    EXPECT_EQ(editor.rows().find_first_not_of(" \n"), std::string::npos)
        << "the shell's screen is as it was, nothing of the frame on it:\n"
        << editor.rows();
}

}  // namespace
}  // namespace terminal
