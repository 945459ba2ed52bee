// tebra-shot run as a process in a fresh folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <tuple>

#include "hosts/shot/shotcommand.h"
#include "tests/goldenpicture.h"
#include "tests/tempfolder.h"

namespace {

// Outcome of one run: the exit status, or -1 when there is none to read, and what was written to
// standard error, byte for byte.
struct ShotRun {
    int status;
    std::string err;
};

// Runs the program from inside `folder`, so the relative names in `args` are found and created
// there. `args` goes to the shell unquoted and is split at spaces: "art.txt art.png" becomes two
// arguments and "" none. Both output streams land in files of the same folder, which a test must
// not use as names of its own.
ShotRun shoot(const TempFolder &folder, const std::string &args) {
    std::string command =
        "cd '" + folder.path("") + "' && '" TEBRA_SHOT_BIN "' " + args + " >stdout.txt 2>stderr.txt </dev/null";
    // std::system gives a wait status, not the exit code itself, so the macros have to take it
    // apart before it is compared with 0 or a SHOT_STATUS value.
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read("stderr.txt")};
}

// Shift-JIS text, half-width katakana and a graphic character the editor
// takes for the lead of a pair, with CR LF line ends.
constexpr const char *ART = "TEBRA \x82\xc5\x95\x60\x82\xa2\x82\xbd\x8a\x47\r\n"
                            "  +----+\r\n"
                            "  |\xc3\xbd\xc4 |\r\n"
                            "  +----+\r\n";

TEST(ShotCommand, TheLoadedSheetAsTheEditorShowsIt) {
    TempFolder folder;
    folder.write("art.txt", ART);
    ShotRun run = shoot(folder, "art.txt art.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::optional<RgbPicture> picture = readpng(folder.path("art.png"));
    ASSERT_TRUE(picture);
    // At 8 by 16 pixels a cell this strip is the full 80 columns of the top six rows.
    EXPECT_TRUE(matchesgolden(crop(*picture, 0, 0, 640, 96), TEBRA_TEST_DATA, "shot-command.png"));
    EXPECT_EQ(folder.read("art.txt"), ART) << "the file is only read";
}

// The options are the editor's own: /w40 puts the line-number ruler, which
// stands right of the Sheet, at column 40 instead of 78.
TEST(ShotCommand, TheEditorsOptionsApply) {
    TempFolder folder;
    folder.write("art.txt", ART);
    auto rulerAt = [](const RgbPicture &picture, int col) {
        // Samples one pixel, three bytes each: the top line of text row 8 (y = 8 * 16 = 128), in
        // the middle of the column. Column 78 gives x = 78 * 8 + 4 = 628.
        const std::uint8_t *pixel = &picture.rgb[((8 * 16) * picture.width + col * 8 + 4) * 3];
        return pixel[1] > 0;  // the ruler's band is drawn in the menu colour, green
    };
    for (auto [args, col, elsewhere] : {std::tuple{"", 78, 40}, std::tuple{"/w40 ", 40, 78}}) {
        SCOPED_TRACE(args);
        // Both runs write art.png in the same folder. A picture left over from the first run could
        // not pass the second, as its ruler would still be at column 78.
        ShotRun run = shoot(folder, std::string(args) + "art.txt art.png");
        ASSERT_EQ(run.status, 0) << run.err;
        std::optional<RgbPicture> picture = readpng(folder.path("art.png"));
        ASSERT_TRUE(picture);
        EXPECT_TRUE(rulerAt(*picture, col));
        EXPECT_FALSE(rulerAt(*picture, elsewhere));
    }
}

TEST(ShotCommand, WhatCannotBeDoneIsReported) {
    TempFolder folder;
    folder.write("art.txt", ART);
    struct Case {
        const char *args;
        int status;
        const char *err;
    } cases[] = {
        {"", SHOT_STATUS_USAGE, "usage: tebra-shot [/OPTION...] FILE.txt OUT.png\n"},
        {"art.txt", SHOT_STATUS_USAGE, "usage: tebra-shot [/OPTION...] FILE.txt OUT.png\n"},
        {"extra art.txt a.png", SHOT_STATUS_USAGE, "usage: tebra-shot [/OPTION...] FILE.txt OUT.png\n"},
        {"missing.txt a.png", SHOT_STATUS_FAILED, "tebra-shot: missing.txt: cannot read it\n"},
        {". a.png", SHOT_STATUS_FAILED, "tebra-shot: .: cannot read it\n"},
        {"\xe2\x82\xac.txt a.png", SHOT_STATUS_FAILED,
         "tebra-shot: \xe2\x82\xac.txt: the name cannot be written in Shift-JIS\n"},
        {"art.txt no/such/folder/a.png", SHOT_STATUS_FAILED,
         "tebra-shot: no shot: cannot write no/such/folder/a.png: No such file or directory\n"},
    };
    // The cases share one folder, so art.txt is there for all of them and a failure comes from the
    // arguments alone.
    for (const Case &c : cases) {
        ShotRun run = shoot(folder, c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
    }
    // 70 bytes is one more than the limit. The file is really created, so the refusal must come
    // from the length and not from a failed read.
    std::string longName(70, 'a');
    folder.write(longName, ART);
    ShotRun run = shoot(folder, longName + " a.png");
    EXPECT_EQ(run.status, SHOT_STATUS_FAILED);
    EXPECT_EQ(run.err, "tebra-shot: " + longName + ": the name is longer than the editor's 69 bytes\n");
}

}  // namespace
