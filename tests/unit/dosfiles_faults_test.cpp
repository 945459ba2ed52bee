// Saving when the disk or the folder fails, on file systems of the test's own.
#include "platform/dosfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "tests/scratchmounts.h"
#include "tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Checks what a save leaves on disk when it fails, or must take another way, because the disk is
// full or the folder or file is read-only. Each test builds small file systems under a scratch
// folder, stores the old file with plain streams, brings on the fault, then saves through the dos_
// calls. It then reads the content and the folder's names back to see that the old text survived
// and nothing was left over. The old file has to be stored before the disk is filled or made
// read-only.
class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ScratchMounts::refused().empty()) GTEST_SKIP() << ScratchMounts::refused();
    }

    fs::path tmpfs(const std::string &leaf, int kilobytes) { return mounts_.tmpfs(folder_.root() / leaf, kilobytes); }

    // Writes the bytes as given, without touching line ends. The stream is a temporary, so it is
    // closed when the statement ends and the file is complete before a fill or mount that follows.
    static void store(const fs::path &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string contents(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<std::string> leaves(const fs::path &folder) {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The whole save as the editor does it: open, write, close. True only when
    // every step succeeded.
    static bool save(const fs::path &path, const std::string &text) {
        DosFile *file = dos_open(charset::filenamefromhost(path.string()).c_str(), DosOpen::Write);
        if (!file) return false;
        // The count is of the bytes handed in, not of those on disk: two drawing lines are 158
        // bytes here but 160 once each \n is stored as \r\n.
        const bool written = dos_write(text.data(), text.size(), file) == text.size();
        // dos_close stands first so that it runs even after a short write; the other way round, &&
        // would skip it.
        return dos_close(file) == 0 && written;
    }

    static std::string drawing(std::size_t lines, char c) {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) text += std::string(78, c) + "\n";
        return text;
    }

    TempFolder folder_;
    // Declared after folder_, so destroyed before it: the folder still exists while the mounts are
    // torn down.
    ScratchMounts mounts_;
};

TEST_F(SaveFaults, AFullDiskLeavesTheOldFileWhole) {
    const fs::path disk = tmpfs("disk", 64);
    const std::string old = drawing(10, 'o');
    store(disk / "pic.txt", old);
    ScratchMounts::fill(disk);

    EXPECT_FALSE(save(disk / "pic.txt", drawing(51, 'n')));
    EXPECT_EQ(contents(disk / "pic.txt"), old);
    EXPECT_FALSE(save(disk / "new.txt", drawing(51, 'n')));
    EXPECT_EQ(leaves(disk), (std::vector<std::string>{"filler", "pic.txt"})) << "no temporary file left";
}

TEST_F(SaveFaults, AFullDiskPutsTheOldContentOfAHardLinkedFileBack) {
    const fs::path disk = tmpfs("disk", 64);
    const std::string old = drawing(40, 'o');
    store(disk / "a.txt", old);
    fs::create_hard_link(disk / "a.txt", disk / "b.txt");
    ScratchMounts::fill(disk);

    EXPECT_FALSE(save(disk / "a.txt", drawing(400, 'n')));
    EXPECT_EQ(contents(disk / "a.txt"), old);
    // A count of 2 shows that a.txt and b.txt are still one file; replacing a.txt by a new file
    // would have left b.txt with 1.
    EXPECT_EQ(fs::hard_link_count(disk / "b.txt"), 2u);

    // Even what would fit in the old file's room is not written: the copy of
    // the old content that must stay on disk meanwhile has no room.
    EXPECT_FALSE(save(disk / "a.txt", "small\n"));
    EXPECT_EQ(contents(disk / "b.txt"), old);
    EXPECT_EQ(leaves(disk), (std::vector<std::string>{"a.txt", "b.txt", "filler"}));
}

TEST_F(SaveFaults, AReadOnlyFolderRefusesTheSave) {
    const fs::path disk = tmpfs("disk", 64);
    store(disk / "pic.txt", "old\r\n");
    mounts_.readonly(disk);

    // Cleared so that the EROFS below can't be left from an earlier call.
    errno = 0;
    EXPECT_EQ(dos_open(charset::filenamefromhost((disk / "pic.txt").string()).c_str(), DosOpen::Write), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_FALSE(save(disk / "new.txt", "x\n"));
    EXPECT_EQ(contents(disk / "pic.txt"), "old\r\n");
    EXPECT_EQ(leaves(disk), std::vector<std::string>{"pic.txt"});
}

TEST_F(SaveFaults, AFileThatCannotBeWrittenIsNotReplaced) {
    const fs::path disk = tmpfs("disk", 64);
    store(disk / "pic.txt", "old\r\n");
    mounts_.bind(disk / "pic.txt", disk / "pic.txt", true);

    EXPECT_FALSE(save(disk / "pic.txt", "new\n"));
    EXPECT_EQ(contents(disk / "pic.txt"), "old\r\n");
    EXPECT_EQ(leaves(disk), std::vector<std::string>{"pic.txt"});
}

// The folder takes no new file but the file itself can be written: written in
// place, and on a failure there its old content goes back.
TEST_F(SaveFaults, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    const fs::path folder = tmpfs("folder", 64);
    const fs::path disk = tmpfs("disk", 64);
    // An empty file to bind over, made while the folder still takes new files.
    store(folder / "pic.txt", "");
    const std::string old = drawing(10, 'o');
    store(disk / "pic.txt", old);
    mounts_.readonly(folder);
    mounts_.bind(disk / "pic.txt", folder / "pic.txt", false);

    ASSERT_TRUE(save(folder / "pic.txt", drawing(2, 'n')));
    EXPECT_EQ(contents(disk / "pic.txt"), std::string(78, 'n') + "\r\n" + std::string(78, 'n') + "\r\n");

    // The save above changed the file, so the old text is put back while there is still room.
    store(disk / "pic.txt", old);
    ScratchMounts::fill(disk);
    EXPECT_FALSE(save(folder / "pic.txt", drawing(400, 'n')));
    EXPECT_EQ(contents(folder / "pic.txt"), old);
    EXPECT_EQ(leaves(folder), std::vector<std::string>{"pic.txt"});
}

}  // namespace
