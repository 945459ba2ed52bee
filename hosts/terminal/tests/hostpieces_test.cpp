// The small pieces of the terminal host: console text for the normal screen,
// the settings, the emergency file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "hosts/terminal/consoletext.h"
#include "platform/rescuefile.h"
#include "hosts/terminal/settings.h"
#include "tests/tempfolder.h"

namespace terminal {
namespace {

namespace fs = std::filesystem;

// Feeds one piece and returns just the text that this call gave, while `console` carries its state
// on to the next call. `feed` shortens the view it is handed, but here that view is a local copy,
// so a test that wants to see what was left over must call `feed` itself.
std::string fed(ConsoleText &console, std::string_view bytes, bool *cleared = nullptr) {
    std::string text;
    bool c = console.feed(bytes, text);
    if (cleared) *cleared = c;
    return text;
}

TEST(ConsoleText, StartupMessagesBecomeUtf8LinesUntilTheFirstClear) {
    ConsoleText console;
    bool cleared = false;
    // The colour escape leaves no text, the Shift-JIS pair 82 A0 becomes あ, and the line end
    // passes through.
    EXPECT_EQ(fed(console, "\x1b[31m\x82\xa0 option\r\n", &cleared), "あ option\r\n");
    EXPECT_FALSE(cleared);
    std::string_view rest = "bad\x07\x1b[5;1Hx\x1b[2Jbanner";
    std::string text;
    EXPECT_TRUE(console.feed(rest, text));
    EXPECT_EQ(text, "badx") << "escapes and BEL left out";
    EXPECT_EQ(rest, "banner") << "what follows the clear is not taken";
}

TEST(ConsoleText, PairsAndEscapesSplitOverWritesArePutTogether) {
    ConsoleText console;
    // 8A is the first half of a Shift-JIS pair, so it is held back. With BF from the next write it
    // makes 漢; without the held half, BF alone would read as a half-width katakana.
    EXPECT_EQ(fed(console, "a\x8a"), "a");
    EXPECT_EQ(fed(console, "\xbf"), "漢");
    // The colour escape arrives in three writes. Its parameter digits must not show up as text,
    // and the `m` that ends it must not swallow the `b` behind it.
    EXPECT_EQ(fed(console, "\x1b["), "");
    EXPECT_EQ(fed(console, "3"), "");
    EXPECT_EQ(fed(console, "2mb"), "b");
    bool cleared = false;
    fed(console, "\x1b[2", &cleared);
    EXPECT_FALSE(cleared);
    // The clear is reported by the write that brings its last byte, not by the one that began it.
    fed(console, "J", &cleared);
    EXPECT_TRUE(cleared);
}

TEST(ConsoleText, LastScreenIsTheTextAfterTheLastClear) {
    // The cursor move after the clear is left out as well, so just the message and its line end
    // remain.
    EXPECT_EQ(ConsoleText::lastScreen("old\x1b[2J\x1b[25;1H\x82\xa0 error\r\n"), "あ error\r\n");
    EXPECT_EQ(ConsoleText::lastScreen("no clear"), "no clear");
    EXPECT_EQ(ConsoleText::lastScreen("text\x1b[2J"), "");
    EXPECT_EQ(errortext("\x82\xa0\n\x1b"), "あ\n");
}

// `readsettings` looks names up through a function, so a test hands it a map and the real
// environment has no say. A name that is missing from the map gives nullopt, which is how a
// default is reached; `error` stays empty when the values are accepted.
Settings settingsOf(std::map<std::string, std::string> env, std::string &error) {
    return readsettings(
        [&](const char *name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        error);
}

TEST(Settings, DefaultsAndEachSetting) {
    std::string error;
    Settings s = settingsOf({}, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(s.mouse);
    EXPECT_EQ(s.waitMs, 25);
    EXPECT_EQ(s.repeatMs, 50);
    EXPECT_EQ(s.escMs, 50);
    EXPECT_EQ(s.ambiguous, Settings::Ambiguous::Probe);
    EXPECT_EQ(s.rep, Settings::Feature::Probe);
    EXPECT_TRUE(s.erasesInColour);
    s = settingsOf({{"TEBRA_MOUSE", "0"},
                    {"TEBRA_WAIT_MS", "0"},
                    {"TEBRA_REPEAT_MS", "120"},
                    {"TEBRA_ESC_MS", "10"},
                    {"TEBRA_AMBIGUOUS", "wide"},
                    {"TEBRA_REP", "0"},
                    {"TEBRA_BCE", "0"}},
                   error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(s.mouse);
    EXPECT_EQ(s.waitMs, 0);
    EXPECT_EQ(s.repeatMs, 120);
    EXPECT_EQ(s.escMs, 10);
    EXPECT_EQ(s.ambiguous, Settings::Ambiguous::Wide);
    EXPECT_EQ(s.rep, Settings::Feature::Off);
    EXPECT_FALSE(s.erasesInColour);
    // TEBRA_REP has three outcomes: unset probes the terminal, 0 turns the feature off and 1 turns
    // it on.
    EXPECT_EQ(settingsOf({{"TEBRA_REP", "1"}}, error).rep, Settings::Feature::On);
}

TEST(Settings, ValuesThatMeanNothingAreNamed) {
    // The limits differ by setting: a wait of 0 is accepted in the test above, but a repeat of 0
    // is refused here, as is 10001. "50ms" shows that a number with a unit behind it does not
    // count as a number.
    const std::pair<const char *, const char *> bad[] = {
        {"TEBRA_MOUSE", "no"},       {"TEBRA_WAIT_MS", "fast"},   {"TEBRA_WAIT_MS", "-1"},
        {"TEBRA_REPEAT_MS", "50ms"}, {"TEBRA_REPEAT_MS", "0"},    {"TEBRA_REPEAT_MS", "10001"},
        {"TEBRA_ESC_MS", "99999"},   {"TEBRA_AMBIGUOUS", "auto"}, {"TEBRA_WHEEL_PAIRS", "yes"},
        {"TEBRA_REP", "on"},         {"TEBRA_BCE", "yes"}};
    for (auto [name, value] : bad) {
        // A new string for each pair, so that a name left by an earlier failure cannot satisfy the
        // check.
        std::string error;
        settingsOf({{name, value}}, error);
        EXPECT_NE(error.find(name), std::string::npos) << name << "=" << value;
    }
}

// alacritty is known by its TERM or its window variable, which reaches the
// editor in a local window; the setting decides over either.
TEST(Settings, WheelPairsInAlacrittyOrWhenAsked) {
    const struct {
        std::map<std::string, std::string> env;
        bool pairs;
    } cases[] = {
        {{{"TERM", "xterm-256color"}}, false},
        {{{"TERM", "alacritty"}}, true},
        {{{"TERM", "alacritty-direct"}}, true},
        {{{"TERM", "xterm-256color"}, {"ALACRITTY_WINDOW_ID", "2097159"}}, true},
        {{{"TERM", "alacritty"}, {"TEBRA_WHEEL_PAIRS", "0"}}, false},
        {{{"TERM", "xterm-256color"}, {"TEBRA_WHEEL_PAIRS", "1"}}, true},
    };
    for (const auto &c : cases) {
        std::string error;
        Settings s = settingsOf(c.env, error);
        EXPECT_EQ(error, "");
        // The map is sorted by name, so the value printed is TERM's just when TERM stands alone;
        // otherwise it is that of the window variable or the setting.
        EXPECT_EQ(s.wheelPairs, c.pairs) << c.env.begin()->second << " with " << c.env.size() << " variables";
    }
}

class RescueFile : public ::testing::Test {
protected:
    static std::string read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder folder;
    // Bound from `folder`, which must therefore stay declared before it.
    const fs::path &dir = folder.root();
};

TEST_F(RescueFile, WrittenBesideTheFileWithTheNextFreeName) {
    std::string name = (dir / "pic.txt").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // rescue file is written beside it.
    std::ofstream(name) << "mine";
    RescueWritten first = writerescue(name, "one\r\n");
    EXPECT_EQ(first.path, name + ".save");
    RescueWritten second = writerescue(name, "two\r\n");
    EXPECT_EQ(second.path, name + ".save.1");
    EXPECT_EQ(read(first.path), "one\r\n");
    EXPECT_EQ(read(second.path), "two\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(second.path.c_str(), &st), 0);
    // The mask removes the file type bits; 0600 lets the owner alone read and write the drawing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read(name), "mine") << "the user's own file is never replaced";
    // The three entries are pic.txt and the two rescue files, so no temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(RescueFile, APlantedLinkIsNeverFollowed) {
    std::string name = (dir / "pic.txt").string();
    fs::path target = dir / "victim";
    std::ofstream(target) << "keep";
    // The link takes the first name and leads to a file that exists. Opening it for writing would
    // replace "keep", so the name has to count as taken.
    fs::create_symlink(target, name + ".save");
    RescueWritten w = writerescue(name, "drawing");
    EXPECT_EQ(w.path, name + ".save.1");
    EXPECT_EQ(read(target), "keep");
}

TEST_F(RescueFile, NoNameMeansTebraSaveAndFailuresAreReported) {
    // The current folder belongs to the whole process, so it is put back before the checks, which
    // then look for the relative result under `dir`.
    std::string cwd = fs::current_path();
    fs::current_path(dir);
    RescueWritten w = writerescue("", "x");
    fs::current_path(cwd);
    EXPECT_EQ(w.path, "tebra.save");
    EXPECT_TRUE(fs::exists(dir / "tebra.save"));
    // A current folder that is gone takes no file either.
    fs::create_directory(dir / "gone");
    fs::current_path(dir / "gone");
    // The process now stands in a removed folder, where no file can be made, so both the named
    // place and the fallback fail. The error must mention both.
    fs::remove(dir / "gone");
    RescueWritten failed = writerescue((dir / "missing" / "pic.txt").string(), "x");
    fs::current_path(cwd);
    EXPECT_EQ(failed.path, "");
    EXPECT_NE(failed.error.find("missing"), std::string::npos) << failed.error;
    EXPECT_NE(failed.error.find("tebra.save"), std::string::npos) << failed.error;
}

// A name whose folder is gone (or never was: a load that failed still names
// the drawing) must not cost the drawing: it goes to the current folder.
TEST_F(RescueFile, ANameThatLeadsNowhereFallsBackToTheCurrentFolder) {
    std::string cwd = fs::current_path();
    fs::current_path(dir);
    RescueWritten w = writerescue((dir / "missing" / "pic.txt").string(), "drawing");
    // A relative name falls back the same way, and since the first call has taken tebra.save, this
    // one gets tebra.save.1.
    RescueWritten again = writerescue("missing/pic.txt", "more");
    fs::current_path(cwd);
    EXPECT_EQ(w.path, "tebra.save") << w.error;
    EXPECT_EQ(read(dir / "tebra.save"), "drawing");
    EXPECT_EQ(again.path, "tebra.save.1") << again.error;
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace terminal
