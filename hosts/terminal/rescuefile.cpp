/*
 * Saves contents under a file name nobody has used yet, trying numbered names in turn, and returns
 * either the path written or an error text, never both.
 */
#include "hosts/terminal/rescuefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/terminal/writeall.h"

namespace terminal {

namespace {

constexpr int MAX_TRIES = 1000;

}  // namespace

RescueWritten writerescue(std::string_view hostName, std::string_view contents) {
    std::string base = hostName.empty() ? std::string("tebra") : std::string(hostName);
    base += ".save";
    for (int n = 0; n < MAX_TRIES; n++) {
        // For plan.dwg the names run plan.dwg.save, plan.dwg.save.1 and so on up to
        // plan.dwg.save.999.
        std::string path = n == 0 ? base : base + "." + std::to_string(n);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;   // an older copy, or something planted: the next name
            return {"", path + ": " + std::strerror(errno)};
        }
        bool ok = writeall(fd, contents.data(), contents.size());
        // Kept before close can overwrite errno; a failing close counts as a failed save too, but
        // never hides an earlier write error.
        int err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) return {"", path + ": " + std::strerror(err)};
        return {path, ""};
    }
    return {"", base + ".*: every name is taken"};
}

}  // namespace terminal
