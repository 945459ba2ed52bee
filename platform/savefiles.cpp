#include "platform/savefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/writeall.h"

namespace savefiles {

namespace {

constexpr char TEMP_PREFIX[] = ".tebra-";
constexpr std::size_t TEMP_RANDOM = 6;  // the XXXXXX of mkostemp
constexpr char COPY_ENDING[] = ".tebra-old";
// As many names as are tried before a place counts as full.
constexpr int MAX_TRIES = 100;

bool sameinode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// `path` names the file open on `fd`.
bool names(const std::string &path, int fd) {
    struct stat byname, byfd;
    return ::lstat(path.c_str(), &byname) == 0 && ::fstat(fd, &byfd) == 0 && sameinode(byname, byfd);
}

// The names in a folder ("" for the current one).
std::vector<std::string> listfolder(const std::string &folder) {
    std::vector<std::string> found;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent *entry = ::readdir(dir)) found.emplace_back(entry->d_name);
    ::closedir(dir);
    return found;
}

bool istempname(std::string_view name) {
    if (!name.starts_with(TEMP_PREFIX) || name.size() != sizeof TEMP_PREFIX - 1 + TEMP_RANDOM) return false;
    for (char c : name.substr(sizeof TEMP_PREFIX - 1)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

// `name` is `base` or base.N, N a number.
bool inseries(std::string_view name, std::string_view base) {
    if (!name.starts_with(base)) return false;
    std::string_view rest = name.substr(base.size());
    if (rest.empty()) return true;
    if (rest.size() < 2 || rest[0] != '.') return false;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string leafof(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The current folder's name for a copy of `target`: its whole path, with the
// two bytes that would make it ambiguous written as their hex codes.
std::optional<std::string> wholepathname(const std::string &target) {
    const std::string folder = folderof(target);
    char real[PATH_MAX];
    if (!::realpath(folder.empty() ? "." : folder.c_str(), real)) return std::nullopt;
    std::string whole = std::string(real) + (real[1] == '\0' ? "" : "/") + leafof(target);
    std::string encoded;
    for (char c : whole) {
        if (c == '%')
            encoded += "%25";
        else if (c == '/')
            encoded += "%2F";
        else
            encoded += c;
    }
    return encoded + COPY_ENDING;
}

// `from` under the first free name of the series `base`, base.1, ... (a
// name taken is an older copy the user has not decided on yet), by a hard
// link; the name, or nullopt with errno.
std::optional<std::string> linkseries(const std::string &from, const std::string &base) {
    for (int n = 0; n < MAX_TRIES; n++) {
        std::string path = n == 0 ? base : base + "." + std::to_string(n);
        if (::link(from.c_str(), path.c_str()) == 0) return path;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// A new file of the series `base` holding `old`, flushed with its folder. It
// is written whole under a temporary name first, so that a copy under the
// series' name is never cut short.
std::optional<std::string> writeseries(const std::string &base, std::string_view old) {
    const std::string folder = folderof(base);
    tidytemps(folder);
    auto temp = maketemp(folder);
    if (!temp) return std::nullopt;
    std::optional<std::string> made;
    if (::fchmod(temp->fd, 0600) == 0 && writeall(temp->fd, old.data(), old.size()) && ::fsync(temp->fd) == 0)
        made = linkseries(temp->path, base);
    const int err = errno;
    ::unlink(temp->path.c_str());
    ::close(temp->fd);
    ::close(temp->lock);
    if (made) syncfolder(*made);
    errno = err;
    return made;
}

// The folder takes no new file, as opposed to a failure of the disk.
bool refusesnewfiles(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

std::string folderof(const std::string &path) { return path.substr(0, path.rfind('/') + 1); }

void syncfolder(const std::string &path) {
    const std::string folder = folderof(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<Temp> maketemp(const std::string &folder) {
    for (int n = 0; n < MAX_TRIES; n++) {
        Temp temp;
        temp.path = folder + TEMP_PREFIX + "XXXXXX";
        temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
        if (temp.fd < 0) return std::nullopt;
        temp.lock = ::fcntl(temp.fd, F_DUPFD_CLOEXEC, 0);
        if (temp.lock < 0) {
            const int err = errno;
            ::close(temp.fd);
            ::unlink(temp.path.c_str());
            errno = err;
            return std::nullopt;
        }
        // Between its making and the lock a tidy may have found the file
        // unused and removed it, and another save may then have taken the
        // name: only a file still under its name and locked is ours.
        if (::flock(temp.lock, LOCK_EX | LOCK_NB) == 0 && names(temp.path, temp.fd)) return temp;
        ::close(temp.fd);
        ::close(temp.lock);
    }
    errno = EEXIST;
    return std::nullopt;
}

void tidytemps(const std::string &folder) {
    for (const std::string &name : listfolder(folder)) {
        if (!istempname(name)) continue;
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // A save holds its lock until its file has taken the old one's place
        // or is gone; a file that can be locked and still bears the name was
        // left by a save that ended unseen.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && names(path, fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

std::optional<std::string> keepcopy(const std::string &target, std::string_view old) {
    auto beside = writeseries(target + COPY_ENDING, old);
    if (beside || !refusesnewfiles(errno)) return beside;
    const auto whole = wholepathname(target);
    if (!whole) return std::nullopt;
    return writeseries(*whole, old);
}

std::optional<std::string> holdold(const std::string &target) {
    auto held = linkseries(target, target + COPY_ENDING);
    if (held) syncfolder(*held);
    return held;
}

void dropcopy(const std::string &copy) {
    ::unlink(copy.c_str());
    syncfolder(copy);
}

std::vector<std::string> findcopies(const std::string &target) {
    std::vector<std::string> found;
    const std::string folder = folderof(target);
    const std::string own = leafof(target) + COPY_ENDING;
    for (const std::string &name : listfolder(folder)) {
        if (inseries(name, own)) found.push_back(folder + name);
    }
    if (const auto whole = wholepathname(target)) {
        for (const std::string &name : listfolder("")) {
            if (inseries(name, *whole)) found.push_back(name);
        }
    }
    return found;
}

}  // namespace savefiles
