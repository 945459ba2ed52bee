// What is on disk after a save that ends or fails at each of its steps, for
// each kind of file: a table of (kind of file, fault, what is on disk). The
// faults come from stepfaults (every step in turn) and from real kills at
// random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/charset.h"
#include "platform/dosfiles.h"
#include "tests/kills/stepfaults.h"
#include "tests/scratchmounts.h"
#include "tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using stepfaults::Fault;

enum class Kind { Plain, New, HardLinked, InReadOnlyFolder, SymbolicLink, WithBackup };

const char *describe(Kind kind) {
    switch (kind) {
    case Kind::Plain: return "a plain file";
    case Kind::New: return "a new file";
    case Kind::HardLinked: return "a file with two hard links";
    case Kind::InReadOnlyFolder: return "a writable file in a read-only folder";
    case Kind::SymbolicLink: return "a symbolic link to a file";
    case Kind::WithBackup: return "a file saved with a backup";
    }
    return "";
}

std::string drawing(int lines, char c, const char *end) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::string(78, c) + end;
    return text;
}

const std::string OLDER = drawing(3, 'b', "\r\n");
const std::string OLD = drawing(20, 'o', "\r\n");
const std::string NEW_TEXT = drawing(30, 'n', "\n");
const std::string NEW = drawing(30, 'n', "\r\n");

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewritten in place, so that a file bound onto another name stays bound.
void store(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string sjis(const fs::path &path) { return charset::filenamefromhost(path.string()); }

bool istemp(const std::string &leaf) { return leaf.starts_with(".tebra-") && leaf.size() == 13; }

std::vector<std::string> leaves(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveKills : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (!ScratchMounts::refused().empty()) GTEST_SKIP() << ScratchMounts::refused();
        here_ = folder_.root() / "here";
        work_ = folder_.root() / "work";
        fs::create_directories(here_);
        fs::create_directories(work_);
        if (GetParam() == Kind::InReadOnlyFolder) {
            const fs::path disk = mounts_.tmpfs(folder_.root() / "disk", 256);
            store(disk / "pic.txt", "");
            mounts_.tmpfs(work_, 64);
            store(work_ / "pic.txt", "");
            mounts_.bind(disk / "pic.txt", work_ / "pic.txt", false);
            mounts_.readonly(work_);
            inode_ = disk / "pic.txt";
        }
    }

    // The files of the kind as they stand before the save.
    void prepare() {
        for (const fs::path &folder : {here_, work_}) {
            if (GetParam() == Kind::InReadOnlyFolder && folder == work_) continue;
            for (const auto &entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
        }
        name_ = work_ / "pic.txt";
        switch (GetParam()) {
        case Kind::Plain: store(name_, OLD); break;
        case Kind::New: name_ = work_ / "new.txt"; break;
        case Kind::HardLinked:
            store(name_, OLD);
            fs::create_hard_link(name_, work_ / "other.txt");
            break;
        case Kind::InReadOnlyFolder: store(inode_, OLD); break;
        case Kind::SymbolicLink:
            store(work_ / "real.txt", OLD);
            fs::create_symlink("real.txt", name_);
            break;
        case Kind::WithBackup:
            store(name_, OLD);
            store(work_ / "pic.BAK", OLDER);
            break;
        }
        before_ = leaves(work_);
    }

    // The save as the editor makes it, in a process of its own whose steps
    // meet `fault` after `steps`; the child's exit status.
    int savein(long steps, Fault fault) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(here_.c_str()) != 0) ::_exit(2);
            ::_exit(save(steps, fault) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool save(long steps, Fault fault) {
        const std::string backup = sjis(work_ / "pic.BAK");
        stepfaults::arm(steps, fault);
        DosFile *file = dos_open(sjis(name_).c_str(), DosOpen::Write, DosText::ShiftJis,
                                 GetParam() == Kind::WithBackup ? backup.c_str() : nullptr);
        bool saved = file && dos_write(NEW_TEXT.data(), NEW_TEXT.size(), file) == NEW_TEXT.size();
        saved = file && dos_close(file) == 0 && saved;
        stepfaults::disarm();
        return saved;
    }

    // The kinds of file whose save may leave a copy of the old content.
    bool leavescopies() const {
        return GetParam() == Kind::HardLinked || GetParam() == Kind::InReadOnlyFolder || GetParam() == Kind::WithBackup;
    }
    bool writtenInPlace() const { return GetParam() == Kind::HardLinked || GetParam() == Kind::InReadOnlyFolder; }

    // What a start finds, from the folder the save ran in.
    std::vector<fs::path> copiesleft() {
        const fs::path back = fs::current_path();
        fs::current_path(here_);
        std::vector<fs::path> copies;
        for (const std::string &copy : dos_savesleft(sjis(name_).c_str()))
            copies.push_back(fs::absolute(charset::filenametohost(copy)));
        fs::current_path(back);
        return copies;
    }

    // After an end at any moment: the file holds a whole content, the old or
    // the new, or it was being written in place and a copy that the next
    // start names holds a whole one; nothing else is left once that start
    // tidied. `repeated`: saves ran one after another, each of whose old
    // content may be the new one of the save before.
    void expectsurvived(const std::string &when, bool repeated) {
        SCOPED_TRACE(when);
        const std::string missing = "(missing)";
        const std::string now = fs::exists(name_) ? contents(name_) : missing;
        const auto whole = [&](const std::string &text) { return text == OLD || (repeated && text == NEW); };
        const auto copies = copiesleft();
        for (const fs::path &copy : copies) EXPECT_TRUE(whole(contents(copy))) << copy << " holds a whole content";
        switch (GetParam()) {
        case Kind::New: EXPECT_TRUE(now == missing || now == NEW) << now.size(); break;
        case Kind::WithBackup: {
            // Between its second name and the backup name the old file is a
            // copy that the next start names.
            const std::string backup = contents(work_ / "pic.BAK");
            const bool before = whole(now) && (backup == OLDER || whole(backup));
            const bool after = now == NEW && (whole(backup) || (backup == OLDER && copies.size() == 1));
            EXPECT_TRUE(before || after) << now.size() << " " << backup.size() << " " << copies.size();
            break;
        }
        default:
            if (!(writtenInPlace() && copies.size() == 1)) {
                EXPECT_TRUE(now == OLD || now == NEW) << now.size() << " bytes and copies: " << copies.size();
            }
        }
        if (!leavescopies()) {
            EXPECT_TRUE(copies.empty());
        }
        if (GetParam() == Kind::HardLinked) {
            EXPECT_EQ(fs::hard_link_count(work_ / "other.txt"), 2u);
        }
        for (const fs::path &folder : {here_, work_}) {
            for (const std::string &leaf : leaves(folder)) EXPECT_FALSE(istemp(leaf)) << leaf << " in " << folder;
        }
    }

    // After a failed step: everything as it was.
    void expectunchanged(const std::string &when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(leaves(work_), before_);
        EXPECT_TRUE(leaves(here_).empty());
        if (GetParam() != Kind::New) {
            EXPECT_EQ(contents(name_), OLD);
        }
        if (GetParam() == Kind::WithBackup) {
            EXPECT_EQ(contents(work_ / "pic.BAK"), OLDER);
        }
    }

    void expectsaved() {
        EXPECT_EQ(contents(name_), NEW);
        if (GetParam() == Kind::WithBackup) {
            EXPECT_EQ(contents(work_ / "pic.BAK"), OLD);
        }
        if (GetParam() == Kind::HardLinked) {
            EXPECT_EQ(contents(work_ / "other.txt"), NEW);
        }
        EXPECT_TRUE(leaves(here_).empty());
        EXPECT_TRUE(copiesleft().empty());
    }

    TempFolder folder_;
    ScratchMounts mounts_;
    fs::path here_, work_, name_, inode_;
    std::vector<std::string> before_;
};

// The fault is bound to reach every step: the last run, with no step left to
// fault, is the one that saves.
constexpr long MAX_STEPS = 1000;

TEST_P(SaveKills, AnEndAtAnyStepLeavesTheOldContentWhole) {
    long steps = 0;
    for (; steps < MAX_STEPS; ++steps) {
        prepare();
        const int status = savein(steps, Fault::Kill);
        if (status == 0) break;
        ASSERT_EQ(status, stepfaults::KILLED);
        expectsurvived("ended before step " + std::to_string(steps + 1), false);
        if (HasFailure()) return;
    }
    ASSERT_LT(steps, MAX_STEPS);
    EXPECT_GT(steps, 10) << "the save's steps were not seen";
    expectsaved();
}

TEST_P(SaveKills, AFailureAtAnyStepChangesNothing) {
    long steps = 0;
    for (; steps < MAX_STEPS; ++steps) {
        prepare();
        if (save(steps, Fault::Fail)) break;
        expectunchanged("failed at step " + std::to_string(steps + 1));
        if (HasFailure()) return;
    }
    ASSERT_LT(steps, MAX_STEPS);
    expectsaved();
}

// Real kills at random moments of saves that run one after another.
TEST_P(SaveKills, RandomKillsDuringSavesLoseNothing) {
    std::mt19937 random(static_cast<unsigned>(GetParam()) * 7919u + 1u);
    constexpr int KILLS = 60;
    for (int kill = 0; kill < KILLS; ++kill) {
        prepare();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(here_.c_str()) != 0) ::_exit(2);
            for (;;) save(-1, Fault::Kill);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves ended by themselves";
        expectsurvived("kill " + std::to_string(kill), true);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKindOfFile, SaveKills,
                         ::testing::Values(Kind::Plain, Kind::New, Kind::HardLinked, Kind::InReadOnlyFolder,
                                           Kind::SymbolicLink, Kind::WithBackup),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             std::string name = describe(info.param);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
