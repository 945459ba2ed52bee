// Saving when the disk or the folder fails. Each fault is made real with file
// systems of the test's own (small tmpfs mounts in a private mount namespace),
// so that it holds for root too, for whom permission bits change nothing.
#include "platform/dosfiles.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Empty when this process has mounts of its own that nobody else sees,
// otherwise why not. Asked once: the namespace lasts as long as the process.
const std::string &privatemounts() {
    static const std::string refused = [] {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("the kernel refuses a mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        }
        return std::string();
    }();
    return refused;
}

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!privatemounts().empty()) GTEST_SKIP() << privatemounts();
    }

    void TearDown() override {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    }

    // A new tmpfs of `kilobytes` at folder `leaf`.
    fs::path tmpfs(const std::string &leaf, int kilobytes) {
        const fs::path at = folder_.root() / leaf;
        fs::create_directory(at);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ADD_FAILURE() << "mount tmpfs at " << at << ": " << std::strerror(errno);
        }
        mounts_.push_back(at);
        return at;
    }

    void readonly(const fs::path &mounted) {
        ASSERT_EQ(::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    }

    void bind(const fs::path &from, const fs::path &onto, bool readOnly) {
        ASSERT_EQ(::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        mounts_.push_back(onto);
        if (readOnly) {
            ASSERT_EQ(::mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
    }

    // Fills the file system of `folder` until no byte more fits.
    static void fill(const fs::path &folder) {
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }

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
        std::sort(names.begin(), names.end());
        return names;
    }

    // The whole save as the editor does it: open, write, close. True only when
    // every step succeeded.
    static bool save(const fs::path &path, const std::string &text) {
        DosFile *file = dos_open(charset::filenamefromhost(path.string()).c_str(), DosOpen::Write);
        if (!file) return false;
        const bool written = dos_write(text.data(), text.size(), file) == text.size();
        return dos_close(file) == 0 && written;
    }

    static std::string drawing(std::size_t lines, char c) {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) text += std::string(78, c) + "\n";
        return text;
    }

    TempFolder folder_;
    std::vector<fs::path> mounts_;
};

TEST_F(SaveFaults, AFullDiskLeavesTheOldFileWhole) {
    const fs::path disk = tmpfs("disk", 64);
    const std::string old = drawing(10, 'o');
    store(disk / "pic.txt", old);
    fill(disk);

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
    fill(disk);

    EXPECT_FALSE(save(disk / "a.txt", drawing(400, 'n')));
    EXPECT_EQ(contents(disk / "a.txt"), old);
    EXPECT_EQ(fs::hard_link_count(disk / "b.txt"), 2u);

    // In place, what fits in the old file's room is saved even now.
    ASSERT_TRUE(save(disk / "a.txt", "small\n"));
    EXPECT_EQ(contents(disk / "b.txt"), "small\r\n");
    EXPECT_EQ(leaves(disk), (std::vector<std::string>{"a.txt", "b.txt", "filler"}));
}

TEST_F(SaveFaults, AReadOnlyFolderRefusesTheSave) {
    const fs::path disk = tmpfs("disk", 64);
    store(disk / "pic.txt", "old\r\n");
    readonly(disk);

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
    bind(disk / "pic.txt", disk / "pic.txt", true);

    EXPECT_FALSE(save(disk / "pic.txt", "new\n"));
    EXPECT_EQ(contents(disk / "pic.txt"), "old\r\n");
    EXPECT_EQ(leaves(disk), std::vector<std::string>{"pic.txt"});
}

// The folder takes no new file but the file itself can be written: written in
// place, and on a failure there its old content goes back.
TEST_F(SaveFaults, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    const fs::path folder = tmpfs("folder", 64);
    const fs::path disk = tmpfs("disk", 64);
    store(folder / "pic.txt", "");
    const std::string old = drawing(10, 'o');
    store(disk / "pic.txt", old);
    readonly(folder);
    bind(disk / "pic.txt", folder / "pic.txt", false);

    ASSERT_TRUE(save(folder / "pic.txt", drawing(2, 'n')));
    EXPECT_EQ(contents(disk / "pic.txt"), std::string(78, 'n') + "\r\n" + std::string(78, 'n') + "\r\n");

    store(disk / "pic.txt", old);
    fill(disk);
    EXPECT_FALSE(save(folder / "pic.txt", drawing(400, 'n')));
    EXPECT_EQ(contents(folder / "pic.txt"), old);
    EXPECT_EQ(leaves(folder), std::vector<std::string>{"pic.txt"});
}

}  // namespace
