#include "platform/dosfiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charset.h"
#include "platform/utf8.h"
#include "platform/writeall.h"

namespace {

constexpr int CTRL_Z = 0x1A;
// How long a FIFO or device may stay silent before its text counts as ended.
constexpr int QUIET_MS = 1000;
// dos_looksutf8 judges a Shift-JIS file by its first bytes, far more than a
// Sheet holds.
constexpr std::size_t MAX_SEEN = 1 << 20;
// As many links in a row as the kernel follows before it gives ELOOP.
constexpr int MAX_LINK_HOPS = 40;
// A file written in place is held in memory meanwhile; a Sheet file is a few
// kilobytes, so anything near this is no drawing and is not risked.
constexpr off_t MAX_KEPT_ASIDE = 64 << 20;

bool iscontrol(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The UTF-8 name of a Shift-JIS name, or nullopt when it has no exact one: the
// name must read back as the same bytes, so a byte without a character, which
// the lenient conversion passes through, or a pair with a stand-in fails here.
std::optional<std::string> hostpath(const char *sjisName) {
    const std::string_view sjis(sjisName);
    std::string host = charset::filenametohost(sjis);
    if (sjis.empty() || charset::utf8tosjis(host) != sjis) return std::nullopt;
    for (std::string_view rest = host; !rest.empty();) {
        const auto one = utf8::decodefirst(rest);
        if (!one || iscontrol(one->codepoint)) return std::nullopt;
        rest.remove_prefix(one->length);
    }
    return host;
}

// The folder part of a path with its slash ("" for a bare name), so that a
// name made from it lies in the same folder.
std::string folderof(const std::string &path) { return path.substr(0, path.rfind('/') + 1); }

// The path a chain of symbolic links ends at (which need not exist yet).
std::optional<std::string> followlinks(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string to(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return std::nullopt;
        to.resize(static_cast<std::size_t>(n));
        path = to.starts_with('/') ? to : folderof(path) + to;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Closes a descriptor whose use failed, keeping the errno of that failure.
std::nullptr_t closefailed(int fd) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return nullptr;
}

std::optional<std::string> readwhole(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || static_cast<off_t>(bytes.size()) + n > MAX_KEPT_ASIDE) {
            if (n >= 0) errno = EFBIG;
            closefailed(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

mode_t newfilemode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary file takes the old file's owner and permission bits, or the
// usual mode of a new file. EPERM: the old file belongs to someone this user
// cannot give a file to, so it must be written in place to stay theirs.
bool takeover(int fd, const struct stat *old) {
    if (!old) return ::fchmod(fd, newfilemode()) == 0;
    // Owner first: a change of owner clears the set-id bits.
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        errno = EPERM;
        return false;
    }
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

}  // namespace

struct DosFile {
    // Read: the stream, and whether a 1Ah has been read, after which the rest
    // of the file is never seen.
    std::FILE *stream = nullptr;
    bool atCtrlZ = false;
    bool textEndsEarly = false;
    bool waitsForData = false;  // a FIFO or device, read without blocking
    // A UTF-8 file: its whole text converted at the open, and how far
    // dos_gets has taken it. A Shift-JIS file: the bytes taken so far.
    std::optional<std::string> converted;
    std::size_t taken = 0;
    std::string seen;
    bool lastSeen = false;  // the byte last taken went into `seen`

    DosText text = DosText::ShiftJis;
    std::size_t unconverted = 0;
    std::string pendingLine;  // Write as UTF-8: the line not yet ended

    // Write: the descriptor written, the temporary file's path (empty when
    // writing in place) and the file it replaces.
    int fd = -1;
    std::string temp;
    std::string target;
    bool regular = false;                  // fsync and restore apply
    std::optional<std::string> keptAside;  // the old content of a file written in place
    int error = 0;                         // the first failure since the open
};

namespace {

void fail(DosFile *file) {
    if (file->error == 0) file->error = errno != 0 ? errno : EIO;
}

// Devices and FIFOs are opened without waiting (a FIFO with no reader fails
// at once rather than hanging the editor) and never truncated; a regular file
// is copied aside, then emptied.
DosFile *openinplace(const std::string &target, bool regular) {
    std::optional<std::string> old;
    if (regular && !(old = readwhole(target))) return nullptr;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
    if (fd < 0) return nullptr;
    const bool ready = regular ? ::ftruncate(fd, 0) == 0 : ::fcntl(fd, F_SETFL, 0) == 0;
    if (!ready) return closefailed(fd);
    auto *file = new DosFile;
    file->fd = fd;
    file->target = target;
    file->regular = regular;
    file->keptAside = std::move(old);
    return file;
}

DosFile *openforwriting(const char *sjisName) {
    const auto host = hostpath(sjisName);
    if (!host) {
        errno = EINVAL;
        return nullptr;
    }
    const auto target = followlinks(*host);
    if (!target) return nullptr;
    struct stat st;
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return nullptr;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        if (!S_ISREG(st.st_mode)) return openinplace(*target, false);
        // A rename would replace a file the user may not write.
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
        if (st.st_nlink > 1) return openinplace(*target, true);
    }
    std::string temp = folderof(*target) + ".tebra-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return exists ? openinplace(*target, true) : nullptr;
    if (!takeover(fd, exists ? &st : nullptr)) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        if (err == EPERM) return openinplace(*target, true);
        errno = err;
        return nullptr;
    }
    auto *file = new DosFile;
    file->fd = fd;
    file->temp = std::move(temp);
    file->target = *target;
    file->regular = true;
    return file;
}

// After a failed write in place the old content goes back; when even that
// fails the file is left as it is and the failure stands.
void restore(DosFile *file) {
    const std::string &old = *file->keptAside;
    if (::lseek(file->fd, 0, SEEK_SET) == 0 && ::ftruncate(file->fd, 0) == 0 &&
        writeall(file->fd, old.data(), old.size())) {
        ::fsync(file->fd);
    }
}

void syncfolder(const std::string &path) {
    const std::string folder = folderof(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A UTF-8 file takes its Shift-JIS a whole line at a time.
charset::TextConversion utf8line(std::string_view sjis, bool ended, DosText text) {
    auto line = charset::sjistexttoutf8(sjis);
    if (ended) line.text += text == DosText::Utf8Lf ? "\n" : "\r\n";
    return line;
}

bool writeutf8(DosFile *file, std::string_view sjis, bool ended) {
    const auto line = utf8line(sjis, ended, file->text);
    file->unconverted += line.unconverted;
    return writeall(file->fd, line.text.data(), line.text.size());
}

int closewritten(DosFile *file) {
    if (file->error == 0 && !file->pendingLine.empty() && !writeutf8(file, file->pendingLine, false)) fail(file);
    if (file->error == 0 && file->regular && ::fsync(file->fd) != 0) fail(file);
    if (file->error != 0 && file->keptAside) restore(file);
    if (::close(file->fd) != 0) fail(file);
    if (!file->temp.empty()) {
        if (file->error == 0 && ::rename(file->temp.c_str(), file->target.c_str()) != 0) fail(file);
        if (file->error == 0) {
            syncfolder(file->target);
        } else {
            ::unlink(file->temp.c_str());
        }
    }
    const int err = file->error;
    delete file;
    if (err == 0) return 0;
    errno = err;
    return -1;
}

// Opened without waiting, so that a FIFO with no writer reads as empty instead
// of hanging the editor; a folder is no file to read.
DosFile *openforreading(const char *sjisName) {
    const auto host = hostpath(sjisName);
    if (!host) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0) return closefailed(fd);
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return closefailed(fd);
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && ::fcntl(fd, F_SETFL, 0) != 0) return closefailed(fd);
    std::FILE *stream = ::fdopen(fd, "rb");
    if (!stream) return closefailed(fd);
    // Unbuffered, so that a byte that comes late is never lost in a buffer
    // left after a read that found none.
    if (!regular) std::setvbuf(stream, nullptr, _IONBF, 0);
    auto *file = new DosFile;
    file->stream = stream;
    file->waitsForData = !regular;
    return file;
}

// The next byte, or EOF. A FIFO or device that has nothing to give waits at
// most QUIET_MS, or until a signal comes, and then ends as a file cut short:
// the editor must not hang on a writer that never writes nor closes.
int streambyte(DosFile &file) {
    for (;;) {
        const int c = std::fgetc(file.stream);
        if (c != EOF || !file.waitsForData || !std::ferror(file.stream) || errno != EAGAIN) return c;
        std::clearerr(file.stream);
        struct pollfd ready = {::fileno(file.stream), POLLIN, 0};
        if (::poll(&ready, 1, QUIET_MS) <= 0) {
            file.textEndsEarly = true;
            return EOF;
        }
    }
}

// The whole of a UTF-8 file as Shift-JIS, and whether its line ends are LF.
bool convertonopen(DosFile *file) {
    std::string bytes;
    for (int c; (c = streambyte(*file)) != EOF;) {
        bytes += static_cast<char>(c);
        if (static_cast<off_t>(bytes.size()) > MAX_KEPT_ASIDE) {
            errno = EFBIG;
            return false;
        }
    }
    // A read error keeps what came before it, as the file cut short.
    if (std::ferror(file->stream)) file->textEndsEarly = true;
    std::size_t lineEnds = 0, crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        ++lineEnds;
        if (i > 0 && bytes[i - 1] == '\r') ++crlf;
    }
    if (lineEnds > 0 && crlf == 0) file->text = DosText::Utf8Lf;
    auto sjis = charset::utf8texttosjis(bytes);
    file->converted = std::move(sjis.text);
    file->unconverted = sjis.unconverted;
    return true;
}

DosFile *openforreading(const char *sjisName, DosText text) {
    DosFile *file = openforreading(sjisName);
    if (!file || text == DosText::ShiftJis) return file;
    file->text = DosText::Utf8;
    if (convertonopen(file)) return file;
    const int err = errno;
    dos_close(file);
    errno = err;
    return nullptr;
}

int nextbyte(DosFile *file) {
    if (!file->converted) {
        const int c = streambyte(*file);
        file->lastSeen = c != EOF && file->seen.size() < MAX_SEEN;
        if (file->lastSeen) file->seen += static_cast<char>(c);
        return c;
    }
    if (file->taken == file->converted->size()) return EOF;
    return static_cast<unsigned char>((*file->converted)[file->taken++]);
}

void putback(int c, DosFile *file) {
    if (file->converted) {
        --file->taken;
    } else {
        if (file->lastSeen) file->seen.pop_back();
        std::ungetc(c, file->stream);
    }
}

bool readfailed(DosFile *file) { return !file->converted && std::ferror(file->stream) != 0; }

std::size_t writeconverted(const char *data, std::size_t len, DosFile *file) {
    for (std::size_t i = 0; i < len; ++i) {
        if (data[i] != '\n') {
            file->pendingLine += data[i];
            continue;
        }
        if (!writeutf8(file, file->pendingLine, true)) {
            fail(file);
            return i;
        }
        file->pendingLine.clear();
    }
    return len;
}

}  // namespace

DosFile *dos_open(const char *sjisName, DosOpen how, DosText text) {
    if (how == DosOpen::Read) return openforreading(sjisName, text);
    DosFile *file = openforwriting(sjisName);
    if (file) file->text = text;
    return file;
}

std::string dos_fileform(std::string_view sjisFile, DosText text) {
    if (text == DosText::ShiftJis) return std::string(sjisFile);
    std::string out;
    while (!sjisFile.empty()) {
        const std::size_t lf = sjisFile.find('\n');
        std::string_view line = sjisFile.substr(0, lf);
        const bool ended = lf != std::string_view::npos;
        if (ended && line.ends_with('\r')) line.remove_suffix(1);
        out += utf8line(line, ended, text).text;
        sjisFile.remove_prefix(ended ? lf + 1 : sjisFile.size());
    }
    return out;
}

DosText dos_textform(const DosFile *file) { return file->text; }

std::size_t dos_unconverted(const DosFile *file) { return file->unconverted; }

bool dos_looksutf8(const DosFile *file) { return !file->converted && charset::looksutf8notsjis(file->seen); }

char *dos_gets(char *buf, int n, DosFile *file) {
    if (n <= 0 || !file->stream) return nullptr;
    int count = 0;
    while (count < n - 1 && !file->atCtrlZ) {
        int c = nextbyte(file);
        if (c == EOF) {
            file->textEndsEarly = file->textEndsEarly || readfailed(file);
            break;
        }
        if (c == CTRL_Z) {
            file->atCtrlZ = true;
            file->textEndsEarly = nextbyte(file) != EOF;
            break;
        }
        if (c == '\r') {
            const int next = nextbyte(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                putback(next, file);
            }
        }
        buf[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // Like fgets, a buffer of one byte gets an empty string without a read.
    if (count == 0 && n > 1) return nullptr;
    buf[count] = '\0';
    return buf;
}

bool dos_textendsearly(const DosFile *file) { return file->textEndsEarly; }

std::size_t dos_write(const char *data, std::size_t len, DosFile *file) {
    if (file->fd < 0 || file->error != 0) return 0;
    if (file->text != DosText::ShiftJis) return writeconverted(data, len, file);
    std::size_t taken = 0;
    while (taken < len) {
        std::size_t lineEnd = taken;
        while (lineEnd < len && data[lineEnd] != '\n') ++lineEnd;
        if (!writeall(file->fd, data + taken, lineEnd - taken)) break;
        taken = lineEnd;
        if (taken < len) {
            if (!writeall(file->fd, "\r\n", 2)) break;
            ++taken;
        }
    }
    if (taken < len) fail(file);
    return taken;
}

int dos_close(DosFile *file) {
    if (!file) return 0;
    if (file->fd >= 0) return closewritten(file);
    std::fclose(file->stream);
    delete file;
    return 0;
}

int dos_remove(const char *sjisName) {
    const auto host = hostpath(sjisName);
    if (!host) {
        errno = EINVAL;
        return -1;
    }
    return std::remove(host->c_str()) == 0 ? 0 : -1;
}

int dos_getattr(const char *sjisName) {
    const auto host = hostpath(sjisName);
    struct stat st;
    if (!host || ::stat(host->c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? DOS_ATTR_FOLDER : 0;
}

// MS-DOS refuses to rename onto a name that exists, where POSIX would replace it.
int dos_rename(const char *sjisFrom, const char *sjisTo) {
    const auto from = hostpath(sjisFrom);
    const auto to = hostpath(sjisTo);
    if (!from || !to) {
        errno = EINVAL;
        return -1;
    }
    struct stat existing;
    if (::lstat(to->c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from->c_str(), to->c_str()) == 0 ? 0 : -1;
}
