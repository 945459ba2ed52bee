// The tebra-script executable itself, run as a process in a fresh folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "tests/tempfolder.h"

namespace {

// Runs the real executable through the shell in a temporary folder and checks its exit status and
// both output streams. A test writes its script into the folder, then calls run, which refills out
// and err, so they describe the latest run only.
struct Binary : ::testing::Test {
    // Runs tebra-script with `args` (already quoted for the shell) in the folder.
    int run(const std::string &args) {
        std::string command =
            "cd '" + folder.path("") + "' && '" TEBRA_SCRIPT_BIN "' " + args + " >stdout.txt 2>stderr.txt </dev/null";
        int status = std::system(command.c_str());
        out = folder.read("stdout.txt");
        err = folder.read("stderr.txt");
        // std::system returns a wait status, not the exit code itself; -1 matches none of the
        // statuses the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempFolder folder;
    std::string out, err;
};

TEST_F(Binary, BadOptionsGiveTheUsage) {
    folder.write("s.txt", "dump\n");
    // No script at all, a mouse value outside the three listed, an empty file name, and an unknown
    // option.
    for (const char *args : {"", "--mouse=maybe s.txt", "--console= s.txt", "--verbose s.txt"}) {
        EXPECT_EQ(run(args), 2) << args;
        EXPECT_NE(
            err.find("usage: tebra-script [--mouse=present|absent|broken] [--console=FILE] [--clipboard=FILE] SCRIPT"),
            std::string::npos)
            << args << ": " << err;
        EXPECT_EQ(out, "") << args;
    }
}

TEST_F(Binary, MalformedScriptRunsNothing) {
    // The bad line comes last, so an empty stdout shows that the whole script is checked before
    // its first dump runs.
    folder.write("s.txt", "dump\nkey Enter\nclick 80 1\n");
    EXPECT_EQ(run("s.txt"), 2);
    EXPECT_EQ(err, "line 3: COL must be 0..79, not '80'\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(run("--mouse=absent s.txt"), 2);
    EXPECT_EQ(err, "line 3: mouse lines need a mouse driver (--mouse=absent)\n");
}

TEST_F(Binary, MissingScript) {
    EXPECT_EQ(run("nothing.txt"), 2);
    EXPECT_EQ(err, "tebra-script: cannot read nothing.txt\n");
}

TEST_F(Binary, AFolderIsNoScriptAndHelpIsNoError) {
    EXPECT_EQ(run("."), 2);
    EXPECT_EQ(err, "tebra-script: cannot read .\n");
    EXPECT_EQ(run("--help"), 0);
    EXPECT_TRUE(out.starts_with("usage: tebra-script ")) << out;
    EXPECT_EQ(err, "");
}

TEST_F(Binary, ScriptRunningOutWhileTheEditorWaitsGivesThree) {
    folder.write("s.txt", "");
    EXPECT_EQ(run("s.txt"), 3);
    EXPECT_EQ(err, "tebra-script: the script ran out while the program still runs\n");
}

TEST_F(Binary, QuitThroughTheMenuEndsWithZeroAndDumpsStillRun) {
    // Q ends the program, so the third key is ignored with a message.
    folder.write("s.txt", "key Esc\nkey Q\nkey Esc\ndump state\n");
    EXPECT_EQ(run("s.txt"), 0);
    EXPECT_NE(out.find("keysRedefined 0\n"), std::string::npos) << out;
    EXPECT_NE(err.find("line 3: the program has ended; input ignored"), std::string::npos) << err;
}

}  // namespace
