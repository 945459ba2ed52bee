#include "tests/kills/stepfaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace stepfaults {

Fault armed = Fault::Kill;

namespace {

long stepsLeft = -1;

// True when this step is to fail; a Kill fault never returns.
bool faulted() {
    if (stepsLeft < 0) return false;
    if (stepsLeft-- > 0) return false;
    if (armed == Fault::Kill) ::_exit(KILLED);
    errno = ENOSPC;
    return true;
}

}  // namespace

void arm(long steps, Fault fault) {
    stepsLeft = steps;
    armed = fault;
}

void disarm() { stepsLeft = -1; }

}  // namespace stepfaults

using stepfaults::armed;
using stepfaults::faulted;

extern "C" {
ssize_t __real_write(int fd, const void *bytes, size_t length);
int __real_ftruncate(int fd, off_t length);
int __real_fsync(int fd);
int __real_rename(const char *from, const char *to);
int __real_unlink(const char *path);
int __real_fchmod(int fd, mode_t mode);
int __real_fchown(int fd, uid_t uid, gid_t gid);
int __real_link(const char *from, const char *to);

ssize_t __wrap_write(int fd, const void *bytes, size_t length) {
    return faulted() ? -1 : __real_write(fd, bytes, length);
}
int __wrap_ftruncate(int fd, off_t length) { return faulted() ? -1 : __real_ftruncate(fd, length); }
int __wrap_fsync(int fd) { return faulted() ? -1 : __real_fsync(fd); }
int __wrap_rename(const char *from, const char *to) { return faulted() ? -1 : __real_rename(from, to); }
// A removal only ends the process: one that fails leaves a file that a
// failed save would not (a copy or a temporary file), which is no fault of
// the save's.
int __wrap_unlink(const char *path) {
    return armed == stepfaults::Fault::Fail ? __real_unlink(path) : faulted() ? -1 : __real_unlink(path);
}
int __wrap_fchmod(int fd, mode_t mode) { return faulted() ? -1 : __real_fchmod(fd, mode); }
int __wrap_fchown(int fd, uid_t uid, gid_t gid) { return faulted() ? -1 : __real_fchown(fd, uid, gid); }
int __wrap_link(const char *from, const char *to) { return faulted() ? -1 : __real_link(from, to); }
}
