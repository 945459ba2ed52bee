// The terminal's description read for its bce flag: the system's own
// descriptions, and small ones made here in each form and place ncurses
// knows, and broken ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "hosts/terminal/settings.h"
#include "hosts/terminal/terminfo.h"
#include "tests/tempfolder.h"

namespace terminal {
namespace {

using Lookup = std::function<std::optional<std::string>(const char *)>;

Lookup environment(std::map<std::string, std::string> env) {
    return [env](const char *name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// A compiled description: the header (magic number, sizes of the names and
// of the flags, then no numbers and no strings), the names, the flags, bce
// the 29th.
std::string description(int magic, std::size_t flags, bool bce) {
    const std::string names = "model|a terminal made by the test";
    std::string bytes;
    for (int n : {magic, int(names.size() + 1), int(flags), 0, 0, 0}) bytes += {char(n & 0xFF), char(n >> 8)};
    bytes += names + '\0';
    std::string set(flags, '\0');
    if (bce && flags > 28) set[28] = 1;
    return bytes + set;
}

TEST(Terminfo, TheSystemsDescriptionsTellXtermFromScreen) {
    Lookup none = environment({});
    EXPECT_EQ(erasesincolour("xterm-256color", none), true);
    EXPECT_EQ(erasesincolour("screen", none), false);
    EXPECT_EQ(erasesincolour("no-such-terminal", none), std::nullopt);
}

TEST(Terminfo, DescriptionsInEachFormAndFolder) {
    TempFolder home;
    const struct {
        const char *name, *where;  // the folder under the home folder, and the subfolder
        std::string bytes;
        std::optional<bool> bce;
    } cases[] = {
        {"m16", ".terminfo/m", description(0432, 40, true), true},
        {"m32", ".terminfo/m", description(01036, 40, true), true},
        {"nobce", ".terminfo/n", description(0432, 40, false), false},
        {"fewflags", ".terminfo/f", description(0432, 20, true), false},
        {"hexed", ".terminfo/68", description(0432, 40, true), true},
        {"named", "own/n", description(0432, 40, false), false},
        {"dirs", "listed/d", description(0432, 40, true), true},
        {"shortflags", ".terminfo/s", description(0432, 40, true).substr(0, 50), std::nullopt},
        {"garbage", ".terminfo/g", "not a description at all", std::nullopt},
    };
    for (const auto &c : cases) {
        std::filesystem::create_directories(home.root() / c.where);
        home.write(std::string(c.where) + "/" + c.name, c.bytes);
    }
    Lookup env = environment(
        {{"HOME", home.root().string()}, {"TERMINFO", home.path("own")}, {"TERMINFO_DIRS", home.path("listed") + ":"}});
    for (const auto &c : cases) EXPECT_EQ(erasesincolour(c.name, env), c.bce) << c.name;
    // The empty entry of TERMINFO_DIRS stands for the system's folders.
    EXPECT_EQ(erasesincolour("screen", env), false);
    EXPECT_EQ(erasesincolour("screen", environment({{"TERMINFO_DIRS", home.path("listed")}})), std::nullopt);
    // A name that would leave the folders is nobody's.
    home.write(".terminfo/m/escape", description(0432, 40, false));
    EXPECT_EQ(erasesincolour("../m/escape", env), std::nullopt);
    EXPECT_EQ(erasesincolour("", env), std::nullopt);
}

TEST(Terminfo, TheSettingFollowsTheDescriptionUnlessGivenOrInsideTmux) {
    const struct {
        std::map<std::string, std::string> env;
        bool inColour;
    } cases[] = {
        {{{"TERM", "xterm-256color"}}, true},
        {{{"TERM", "screen"}}, false},
        {{{"TERM", "screen"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
        {{{"TERM", "screen"}, {"TEBRA_BCE", "1"}}, true},
        {{{"TERM", "xterm-256color"}, {"TEBRA_BCE", "0"}}, false},
        {{{"TERM", "no-such-terminal"}}, true},
        {{}, true},
    };
    for (const auto &c : cases) {
        std::string error;
        Settings s = readsettings(environment(c.env), error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(s.erasesInColour, c.inColour) << ::testing::PrintToString(c.env);
    }
}

}  // namespace
}  // namespace terminal
