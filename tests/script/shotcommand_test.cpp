// tebra-shot run as a process in a fresh folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <tuple>
#include <vector>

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

constexpr const char *SHOT_USAGE =
    "usage: tebra-shot [--sheet|--html|--text] [--scale N] [--utf8] [/OPTION...] FILE.txt OUT\n";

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
        {"", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"art.txt", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"extra art.txt a.png", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"missing.txt a.png", SHOT_STATUS_FAILED, "tebra-shot: missing.txt: cannot read it\n"},
        {". a.png", SHOT_STATUS_FAILED, "tebra-shot: .: cannot read it\n"},
        {"\xe2\x82\xac.txt a.png", SHOT_STATUS_FAILED,
         "tebra-shot: \xe2\x82\xac.txt: the name cannot be written in Shift-JIS\n"},
        {"art.txt no/such/folder/a.png", SHOT_STATUS_FAILED,
         "tebra-shot: no shot: cannot write no/such/folder/a.png: No such file or directory\n"},
        {"--text art.txt no/such/folder/a.txt", SHOT_STATUS_FAILED,
         "tebra-shot: no shot: cannot write no/such/folder/a.txt: No such file or directory\n"},
        {"--sheet --html art.txt a.png", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"--scale 5 art.txt a.png", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"--scale 0 art.txt a.png", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"--scale art.txt a.png", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"--html --scale 2 art.txt a.html", SHOT_STATUS_USAGE, SHOT_USAGE},
        {"--pdf art.txt a.pdf", SHOT_STATUS_USAGE, SHOT_USAGE},
    };
    for (const Case &c : cases) {
        ShotRun run = shoot(folder, c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
    }
    // The editor's name field is sheetWidth - 21 bytes wide: at width 20 it
    // takes no name, and a file it could not load is no picture.
    folder.write("long-name.txt", ART);
    ShotRun narrow = shoot(folder, "/w20 long-name.txt a.png");
    EXPECT_EQ(narrow.status, SHOT_STATUS_FAILED);
    EXPECT_EQ(narrow.err,
              "tebra-shot: long-name.txt: the name does not fit the editor's file-name field at this Sheet width\n");
    std::string longName(70, 'a');
    folder.write(longName, ART);
    ShotRun run = shoot(folder, longName + " a.png");
    EXPECT_EQ(run.status, SHOT_STATUS_FAILED);
    EXPECT_EQ(run.err, "tebra-shot: " + longName + ": the name is longer than the editor's 69 bytes\n");
}

// Names with control bytes (a window title, a colour) never reach the
// terminal as they are, and a name the editor's field cannot take says so.
TEST(ShotCommand, ControlBytesOfNamesAreShownAsEscapes) {
    TempFolder folder;
    folder.write("art.txt", ART);
    const std::string title = "t\x1b]0;owned\x07", colour = "c\x1b[31m";
    const std::string longName = std::string(70, 'a') + colour;
    for (const std::string &name : {title, colour, longName}) folder.write(name + ".txt", ART);
    const std::string field = ": the name holds a control character, which the editor's file-name field cannot take\n";
    struct Case {
        std::string args, err;
    } cases[] = {
        {"'" + title + ".txt' a.png", "tebra-shot: t\\x1B]0;owned\\x07.txt" + field},
        {"'" + colour + ".txt' a.png", "tebra-shot: c\\x1B[31m.txt" + field},
        {"'" + longName + ".txt' a.png", "tebra-shot: " + std::string(70, 'a') + "c\\x1B[31m.txt" + field},
        {"'\xe2\x82\xac\x1b[2J.txt' a.png", "tebra-shot: \xe2\x82\xac\\x1B[2J.txt" + field},
        {"art.txt '" + colour + ".png'",
         "tebra-shot: c\\x1B[31m.png: the name holds a control character, which the picture's name cannot take\n"},
        {"art.txt 'no\x1b[31m/a.png'",
         "tebra-shot: no\\x1B[31m/a.png: the name holds a control character, which the picture's name cannot take\n"},
    };
    for (const Case &c : cases) {
        ShotRun run = shoot(folder, c.args);
        EXPECT_EQ(run.status, SHOT_STATUS_FAILED) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.args;
    }
}

// A drawing taller than the screen's 22 Sheet rows, on a Sheet of 40
// columns: its last line shows only in an export of the whole drawing.
std::string tallart() {
    std::string art = "\x8a\x47 TEBRA \x81\x9a\x81\x9b\r\n";
    for (int line = 1; line < 25; line++)
        art += std::string(std::size_t(line % 10), ' ') + "\x81\xa1" + char('A' + line % 26) + "\r\n";
    return art + "last \xb1\xb2\x98\x95\x95\x99  \r\n";
}

TEST(ShotCommand, TheWholeSheetAtScalesOneAndTwoGolden) {
    TempFolder folder;
    folder.write("tall.txt", tallart());
    ShotRun one = shoot(folder, "--sheet /w40 tall.txt one.png");
    ASSERT_EQ(one.status, 0) << one.err;
    ShotRun two = shoot(folder, "/w40 --scale 2 --sheet tall.txt two.png");
    ASSERT_EQ(two.status, 0) << two.err;
    std::optional<RgbPicture> small = readpng(folder.path("one.png")), large = readpng(folder.path("two.png"));
    ASSERT_TRUE(small && large);
    // Every used line, 8 x 16 dots a cell, nothing around it.
    ASSERT_EQ(small->width, 40 * 8);
    ASSERT_EQ(small->height, 26 * 16);
    EXPECT_TRUE(matchesgolden(*small, TEBRA_TEST_DATA, "sheet-scale1.png"));
    EXPECT_TRUE(matchesgolden(*large, TEBRA_TEST_DATA, "sheet-scale2.png"));
    // No blur: each dot of the small picture is a square of four alike.
    ASSERT_EQ(large->width, 2 * small->width);
    ASSERT_EQ(large->height, 2 * small->height);
    int differing = 0;
    for (int y = 0; y < large->height; y++)
        for (int x = 0; x < large->width; x++)
            for (int c = 0; c < 3; c++)
                differing += large->rgb[std::size_t((y * large->width + x) * 3 + c)] !=
                             small->rgb[std::size_t(((y / 2) * small->width + x / 2) * 3 + c)];
    EXPECT_EQ(differing, 0);
}

TEST(ShotCommand, TheDrawingAsUtf8Text) {
    TempFolder folder;
    folder.write("art.txt", ART);
    ShotRun run = shoot(folder, "--text art.txt art.out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read("art.out"), "TEBRA で描いた絵\n  +----+\n  |ﾃｽﾄ |\n  +----+\n");
    // A pair with no character is 〓, as a UTF-8 save writes it; trailing
    // spaces go, the line itself stays.
    folder.write("odd.txt", "\x98\x95\x95\x99 x   \r\n   \r\nend\r\n");
    run = shoot(folder, "--text odd.txt odd.out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read("odd.out"), "〓\xE8\x95\x97 x\n\nend\n");
    // --utf8 reads the file as the editor does with it.
    folder.write("utf8.txt", "猫 ｱ\n");
    run = shoot(folder, "--utf8 --text utf8.txt utf8.out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read("utf8.out"), "猫 ｱ\n");
}

TEST(ShotCommand, HelpGoesToStandardOutput) {
    TempFolder folder;
    ShotRun run = shoot(folder, "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::string help = folder.read("stdout.txt");
    EXPECT_TRUE(help.starts_with(SHOT_USAGE)) << help;
    for (const char *option : {"--sheet", "--html", "--text", "--scale N", "--utf8", "/OPTION"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The page in Debian's Chromium, headless: a script added to a copy of it
// measures each row and the box of each character that is not plain ASCII,
// and the title it sets comes back in the dumped page.
struct MeasuredRow {
    double width;
    std::string boxes;  // the column each box starts at, as the row's width divided by `columns` counts them
};

std::vector<MeasuredRow> rowsinchromium(const TempFolder &folder, const std::string &page, int columns) {
    const std::string measure =
        "<script>document.title = [...document.querySelectorAll('.r')].map(r => {\n"
        "  const row = r.getBoundingClientRect(), cell = row.width / " +
        std::to_string(columns) +
        ";\n"
        "  return row.width + ':' + [...r.querySelectorAll('.c')]\n"
        "    .map(c => ((c.getBoundingClientRect().left - row.left) / cell).toFixed(2)).join(',');\n"
        "}).join(' ');</script>\n</body>";
    std::string measured = page;
    measured.replace(measured.rfind("</body>"), 7, measure);
    folder.write("measured.html", measured);
    std::string command = "cd '" + folder.path("") +
                          "' && timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "
                          "file://$PWD/measured.html >dom.html 2>chromium.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << folder.read("chromium.txt");
    std::string dom = folder.read("dom.html");
    std::size_t start = dom.find("<title>"), end = dom.find("</title>");
    if (start == std::string::npos || end == std::string::npos) return {};
    std::istringstream words(dom.substr(start + 7, end - start - 7));
    std::vector<MeasuredRow> rows;
    for (std::string word; words >> word;) {
        std::size_t colon = word.find(':');
        if (colon == std::string::npos) return {};
        rows.push_back({std::stod(word.substr(0, colon)), word.substr(colon + 1)});
    }
    return rows;
}

TEST(ShotCommand, TheDrawingAsAPageKeepsItsGridInChromium) {
    TempFolder folder;
    // Kanji, half-width katakana, control codes (control pictures, which few
    // Japanese fonts have), characters HTML must escape, a pair with no
    // character, full-width squares, and a line of ASCII only.
    folder.write("grid.txt", "\x8a\x47\x95\x60\x82\xAB <&> \xb1\xb2\xb3\r\n"
                             "\x01\x02|\x98\x95|\x81\xa1\x81\xa0|\r\n"
                             "plain ASCII only\r\n");
    ShotRun run = shoot(folder, "/w30 --html grid.txt grid.html");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = folder.read("grid.html");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find(" &lt;&amp;&gt; "), std::string::npos);
    EXPECT_EQ(page.find("<&>"), std::string::npos);
    EXPECT_NE(page.find("color: #ffffff; background: #000000"), std::string::npos);
    std::vector<MeasuredRow> rows = rowsinchromium(folder, page, 30);
    ASSERT_EQ(rows.size(), 3u) << folder.read("dom.html");
    // Every row as wide as the Sheet, and each character at its Sheet column,
    // as the picture has them.
    EXPECT_GT(rows[0].width, 0);
    for (const MeasuredRow &row : rows) EXPECT_EQ(row.width, rows[0].width);
    EXPECT_EQ(rows[0].boxes, "0.00,2.00,4.00,11.00,12.00,13.00");
    EXPECT_EQ(rows[1].boxes, "0.00,1.00,3.00,6.00,8.00");
    EXPECT_EQ(rows[2].boxes, "");
    // In the drawing's colours: /ck2 makes the text green.
    run = shoot(folder, "/ck2 --html grid.txt green.html");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(folder.read("green.html").find("color: #00ff00;"), std::string::npos);
}

}  // namespace
