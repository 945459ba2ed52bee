/*
 * Checks the command line of tebra-script and a whole run of scriptmain, called in this process
 * with a probe in place of the editor. parseoptions is tested alone first, for what it fills in
 * and how it words a refusal. The ScriptMain fixture then writes scripts to a temporary folder,
 * plays them through run and compares the exit status with the text left in out and err. Each run
 * replaces both texts, so they must be checked before the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "hosts/script/runner.h"
#include "tests/script/probe.h"
#include "tests/tempfolder.h"

namespace {

TEST(ScriptOptions, Accepted) {
    std::string error;
    std::optional<RunnerOptions> plain = parseoptions({"play.txt"}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mouse, MouseKind::Present);
    EXPECT_EQ(plain->consoleFile, "");
    EXPECT_EQ(plain->scriptFile, "play.txt");
    EXPECT_TRUE(plain->args.empty());

    // After SCRIPT every word belongs to the program, options or not.
    std::optional<RunnerOptions> full = parseoptions(
        {"--mouse=absent", "--console=out.txt", "--mouse=broken", "play.txt", "--mouse=present", "a.txt"}, error);
    ASSERT_TRUE(full);
    // The later of two mouse options wins, and "broken" is the word for ZeroButtons. The
    // --mouse=present after the script name has no effect here.
    EXPECT_EQ(full->mouse, MouseKind::ZeroButtons);
    EXPECT_EQ(full->consoleFile, "out.txt");
    EXPECT_EQ(full->scriptFile, "play.txt");
    EXPECT_EQ(full->args, (std::vector<std::string>{"--mouse=present", "a.txt"}));
}

TEST(ScriptOptions, Refused) {
    struct Case {
        std::vector<std::string> args;
        const char *error;
    };
    const Case cases[] = {
        {{}, "no script named"},
        {{"--mouse=absent"}, "no script named"},
        {{"--mouse=none", "s"}, "unknown mouse 'none'"},
        {{"--console=", "s"}, "--console= needs a file name"},
        {{"--colour", "s"}, "unknown option '--colour'"},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(parseoptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

struct ScriptMain : ::testing::Test {
    // The environment belongs to the whole process, so a value left set would reach later tests.
    // Clearing it here also covers a test that a failed ASSERT ends early.
    ~ScriptMain() override { unsetenv("TEBRA_REPEAT_MS"); }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "tebra-script");
        // argv points into the strings of args, so args must not change from here until scriptmain
        // returns. The closing null pointer matches what main receives and is not counted in argc.
        std::vector<char *> argv;
        for (std::string &arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::ostringstream outStream, errStream;
        ScriptProgram program{
            probemain, [] { return dump::StatePairs{}; }, [] { return std::vector<std::string>{}; }, {}, {}};
        int status = scriptmain(static_cast<int>(args.size()), argv.data(), program, outStream, errStream);
        out = outStream.str();
        err = errStream.str();
        return status;
    }
    // The probe's "held" rows in the screen dump of `out`.
    int heldrows() const {
        int rows = 0;
        for (std::size_t at = out.find("held "); at != std::string::npos; at = out.find("held ", at + 1)) ++rows;
        return rows;
    }
    TempFolder folder;
    std::string out, err;
};

TEST_F(ScriptMain, BadOptionsShowTheUsage) {
    EXPECT_EQ(run({"--mouse=sometimes", folder.write("s", "key q\n")}), SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_EQ(
        err,
        "tebra-script: unknown mouse 'sometimes'\n"
        "usage: tebra-script [--mouse=present|absent|broken] [--console=FILE] [--clipboard=FILE] SCRIPT [ARG...]\n");
    // No arguments at all: argc is 1, with just the program name.
    EXPECT_EQ(run({}), SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_NE(err.find("usage: "), std::string::npos);
}

TEST_F(ScriptMain, UnreadableScript) {
    EXPECT_EQ(run({folder.path("missing.txt")}), SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_EQ(err, "tebra-script: cannot read " + folder.path("missing.txt") + "\n");
}

// A folder opens like a file but gives no bytes: it must not run as an
// empty script.
TEST_F(ScriptMain, AFolderIsNoScript) {
    EXPECT_EQ(run({folder.path("")}), SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_EQ(err, "tebra-script: cannot read " + folder.path("") + "\n");
    EXPECT_EQ(out, "");
}

TEST_F(ScriptMain, AnUnreadableNameIsShownWithEscapes) {
    // The ESC byte in the name must reach err as the four characters \x1B, so that a terminal does
    // not act on it.
    EXPECT_EQ(run({folder.path("a\x1b[2Jb")}), SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_EQ(err, "tebra-script: cannot read " + folder.path("a\\x1B[2Jb") + "\n");
}

TEST_F(ScriptMain, HelpPrintsTheUsageAndSucceeds) {
    std::string script = folder.write("s", "dump screen\nkey q\n");
    for (const char *flag : {"--help", "-h"}) {
        EXPECT_EQ(run({flag}), 0) << flag;
        EXPECT_TRUE(out.starts_with("usage: tebra-script [--mouse=present|absent|broken]")) << out;
        EXPECT_NE(out.find("# ..."), std::string::npos) << "comments are listed";
        EXPECT_NE(out.find("shot FILE"), std::string::npos) << "shots are listed";
        EXPECT_EQ(err, "");
        EXPECT_EQ(run({"--mouse=absent", flag, script}), 0) << "before SCRIPT it wins";
        EXPECT_TRUE(out.starts_with("usage: ")) << out;
    }
    // After SCRIPT it is the editor's argument.
    EXPECT_EQ(run({script, "-h"}), 0);
    // The probe prints its arguments as hex bytes: 2D 68 is "-h".
    EXPECT_NE(out.find("arg 2D 68\n"), std::string::npos) << out;
}

TEST_F(ScriptMain, PlaysTheScriptFileWithTheRestAsArguments) {
    std::string script = folder.write("s", "dump screen\nkey x\n");
    // The script ends with key x, for which the probe's own exit code is expected; those ending
    // with key q expect 0.
    EXPECT_EQ(run({"--mouse=absent", script, "--mouse=present"}), PROBE_EXIT_CODE);
    // No mouse: no position line after the argument.
    EXPECT_NE(out.find("arg 2D 2D 6D 6F 75 73 65 3D 70 72 65 73 65 6E 74\n\n"), std::string::npos) << out;
}

TEST_F(ScriptMain, RepeatIntervalFromTheEnvironment) {
    // The button is held for 200 ms. At an interval of 100 that makes 200 / 100 = 2 repeats, at 50
    // it makes 4, and the row counts of 4 and 6 differ by just those two.
    std::string script = folder.write("s", "down 0 0\nsleep 200\nup 0 0\ndump screen\nkey q\n");
    setenv("TEBRA_REPEAT_MS", "100", 1);
    ASSERT_EQ(run({script}), 0);
    EXPECT_EQ(heldrows(), 4);
    unsetenv("TEBRA_REPEAT_MS");
    ASSERT_EQ(run({script}), 0);
    EXPECT_EQ(heldrows(), 6) << "the default of 50 ms";
}

// The terminal's rule: a value that is no interval of 1..10000 ms is refused
// before anything runs (0 would have the runner never leave a sleep).
TEST_F(ScriptMain, RepeatIntervalThatMeansNothingIsRefused) {
    std::string script = folder.write("s", "dump screen\nkey q\n");
    // A variable set to an empty text is refused, unlike one that is not set, which gives the
    // default. 10001 is the first value past the upper limit, and 10000 below is still accepted.
    for (const char *value : {"0", "-5", "fast", "", "50ms", "10001"}) {
        setenv("TEBRA_REPEAT_MS", value, 1);
        EXPECT_EQ(run({script}), SCRIPT_STATUS_BAD_SCRIPT) << value;
        EXPECT_EQ(err, "tebra-script: TEBRA_REPEAT_MS must be a number of milliseconds from 1 to 10000\n") << value;
        EXPECT_EQ(out, "") << value;
    }
    setenv("TEBRA_REPEAT_MS", "10000", 1);
    EXPECT_EQ(run({script}), 0);
}

}  // namespace
