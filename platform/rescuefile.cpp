#include "platform/rescuefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/writeall.h"

namespace {

constexpr int MAX_TRIES = 1000;

// `base`, or the first of base.1, base.2, ... that does not exist yet.
RescueWritten writeseries(const std::string &base, std::string_view contents) {
    for (int n = 0; n < MAX_TRIES; n++) {
        std::string path = n == 0 ? base : base + "." + std::to_string(n);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // an older copy, or something planted: the next name
            return {"", path + ": " + std::strerror(errno)};
        }
        bool ok = writeall(fd, contents.data(), contents.size());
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

}  // namespace

RescueWritten writerescue(std::string_view hostName, std::string_view contents) {
    const std::string here = "tebra.save";
    if (hostName.empty()) return writeseries(here, contents);
    RescueWritten beside = writeseries(std::string(hostName) + ".save", contents);
    if (!beside.path.empty()) return beside;
    // The drawing's name may lead nowhere (a load that failed still names it,
    // its folder may be gone or take no file): the current folder takes it.
    RescueWritten fallback = writeseries(here, contents);
    if (fallback.path.empty()) fallback.error = beside.error + "; " + fallback.error;
    return fallback;
}
