// File systems of a test's own, so that a fault is real even for root (for
// whom permission bits change nothing): small tmpfs mounts, read-only
// remounts and bind mounts in a mount namespace private to the test process.
// Each is undone when the ScratchMounts goes; declare it after the TempFolder
// it mounts into, so it goes first.
#pragma once
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ScratchMounts {
public:
    ScratchMounts() = default;
    ~ScratchMounts() {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    }
    ScratchMounts(const ScratchMounts &) = delete;
    ScratchMounts &operator=(const ScratchMounts &) = delete;

    // Empty when this process can have mounts nobody else sees, otherwise why
    // not (the reason for a GTEST_SKIP). Asked once: the namespace lasts as
    // long as the process.
    static const std::string &refused() {
        static const std::string why = [] {
            if (::unshare(CLONE_NEWNS) != 0 && !ownusernamespace()) {
                return std::string("the kernel refuses a mount namespace: ") + std::strerror(errno);
            }
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return std::string("cannot make the mounts private: ") + std::strerror(errno);
            }
            return std::string();
        }();
        return why;
    }

    // A new tmpfs of `kilobytes` on the folder `at`, made when missing.
    std::filesystem::path tmpfs(const std::filesystem::path &at, int kilobytes) {
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounts_.push_back(at);
        } else {
            ADD_FAILURE() << "mount tmpfs on " << at << ": " << std::strerror(errno);
        }
        return at;
    }

    // The file system mounted on `at` takes no more changes.
    void readonly(const std::filesystem::path &at) {
        EXPECT_EQ(::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << "remount " << at << " read-only: " << std::strerror(errno);
    }

    // `from` (a file or folder) seen at `onto` too, read-only there if asked.
    void bind(const std::filesystem::path &from, const std::filesystem::path &onto, bool readOnly) {
        if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ADD_FAILURE() << "bind " << from << " on " << onto << ": " << std::strerror(errno);
            return;
        }
        mounts_.push_back(onto);
        if (readOnly) {
            EXPECT_EQ(::mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
                << "make " << onto << " read-only: " << std::strerror(errno);
        }
    }

    // Fills the file system of `folder` with a file "filler" until no byte
    // more fits.
    static void fill(const std::filesystem::path &folder) {
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
    }

private:
    // A user who may not mount can still, where the kernel allows, become root
    // of a user namespace of their own, mapped to themselves, and mount there.
    static bool ownusernamespace() {
        const auto uid = ::geteuid();
        const auto gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const auto put = [](const char *file, const std::string &line) { std::ofstream(file) << line; };
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        return ::geteuid() == 0;
    }

    std::vector<std::filesystem::path> mounts_;
};
