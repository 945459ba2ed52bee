/*
 * Checks how a backup name is derived from a file name and how the result is handed back through a
 * caller's buffer. Each test calls backupname with a name, a buffer and its size, then looks at
 * both the return value, 0 or -1, and the bytes left in the buffer.
 */
#include "menu/backupname.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BackupName, BAKReplacesWhatFollowsTheFirstDotOfTheFileName) {
    struct Case {
        std::string name;
        std::string backup;
    };
    // Dots in folder names do not count: in "/home/u.v/w.x/y" the search starts after the last
    // slash, finds no dot in "y" and appends the extension.
    const Case cases[] = {
        {"report.txt", "report.BAK"},
        {"report", "report.BAK"},
        {"old.draw.txt", "old.BAK"},
        {"report.", "report.BAK"},
        {"../art.d/pic", "../art.d/pic.BAK"},
        {"art.d/pic.txt", "art.d/pic.BAK"},
        {"/home/u.v/w.x/y", "/home/u.v/w.x/y.BAK"},
        {"dir/.hidden", "dir/.BAK"},
        {"pic.bak", "pic.BAK"},
        {"\x95\xF1\x8D\x90.txt", "\x95\xF1\x8D\x90.BAK"},  // 報告.txt
        {"\x83\x5C/\x83\x5C", "\x83\x5C/\x83\x5C.BAK"},    // ソ/ソ: 5Ch is a trail byte here
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char out[80] = {};
        ASSERT_EQ(backupname(c.name.c_str(), out, sizeof out), 0);
        EXPECT_EQ(std::string(out), c.backup);
    }
}

TEST(BackupName, ANameThatIsItsOwnBackupIsRefused) {
    // For "x.y/.BAK" the part before the first dot is empty, so the derived name is again ".BAK".
    // Lower-case "pic.bak" is accepted above, so the comparison minds case.
    for (const char *name : {"pic.BAK", "a/pic.BAK", "x.y/.BAK"}) {
        SCOPED_TRACE(name);
        char out[80] = {};
        EXPECT_EQ(backupname(name, out, sizeof out), -1);
        EXPECT_EQ(out[0], '\0') << "nothing written";
    }
}

TEST(BackupName, TheBufferIsNeverOverrun) {
    const std::string name(70, 'a');  // gets ".BAK": 74 bytes and the NUL
    char out[80];
    // 75 is the first size that fits. At 74 the text would fit but its NUL would not, and that
    // must already be a refusal.
    for (int size : {0, 1, 74, 75, 76}) {
        SCOPED_TRACE(size);
        // The string is longer than any `size` tried, so a write past the limit lands on a '#' and
        // shows up in the comparison below.
        std::string guarded(80, '#');
        const int result = backupname(name.c_str(), guarded.data(), size);
        EXPECT_EQ(result, size >= 75 ? 0 : -1);
        if (result == 0) {
            EXPECT_EQ(std::string(guarded.c_str()), name + ".BAK");
        }
        EXPECT_EQ(guarded.substr(size), std::string(80 - size, '#')) << "no byte past `size`";
    }
    // The result can be longer than the input: "a.b" has 3 characters, "a.BAK" needs 5 and the
    // NUL, exactly 6.
    EXPECT_EQ(backupname("a.b", out, 6), 0);
    EXPECT_STREQ(out, "a.BAK");
}

}  // namespace
