#include "platform/dosfiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charset.h"
#include "platform/savefiles.h"
#include "platform/utf8.h"
#include "platform/writeall.h"

namespace {

constexpr int CTRL_Z = 0x1A;
// How long a FIFO or device may stay silent before its text counts as ended.
constexpr int QUIET_MS = 1000;
// A UTF-8 file is read in blocks and converted a line at a time, a line
// that goes on a piece at a time.
constexpr std::size_t BLOCK_BYTES = 16384;
constexpr std::size_t PIECE_BYTES = 4096;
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

using savefiles::folderof;

// The kernel's rule for links in a shared folder (sticky and writable by all,
// like /tmp): a link there is followed only when it belongs to the user or to
// the folder's owner, so that nobody can plant one that sends another user's
// save to a file of theirs.
bool mayfollow(const std::string &link, const struct stat &st) {
    const std::string folder = folderof(link);
    struct stat in;
    if (::stat(folder.empty() ? "." : folder.c_str(), &in) != 0) return false;
    const bool shared = (in.st_mode & S_ISVTX) && (in.st_mode & S_IWOTH);
    return !shared || st.st_uid == ::geteuid() || st.st_uid == in.st_uid;
}

// The path a chain of symbolic links ends at (which need not exist yet).
std::optional<std::string> followlinks(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (!mayfollow(path, st)) {
            errno = EACCES;
            return std::nullopt;
        }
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
    // A UTF-8 file: the bytes read and not yet converted, the converted
    // text not yet taken by dos_gets (from `taken` on), and the line ends
    // seen. A Shift-JIS file: the bytes taken so far.
    std::string raw;
    bool rawEnded = false;
    std::optional<std::string> converted;
    std::size_t taken = 0;
    std::size_t lineEnds = 0, crlfEnds = 0;
    bool lastWasCr = false;
    std::string seen;
    bool lastSeen = false;  // the byte last taken went into `seen`

    DosText text = DosText::ShiftJis;
    std::size_t unconverted = 0;
    std::string pendingLine;  // Write as UTF-8: the line not yet ended

    // Write: the descriptor written, the temporary file (none when writing
    // in place) and the file it replaces; with a backup, the name the old
    // file takes once the new one is complete.
    int fd = -1;
    std::optional<savefiles::Temp> temp;
    std::string target;
    std::string backup;
    bool regular = false;                  // fsync and restore apply
    std::optional<std::string> keptAside;  // the old content of a file written in place
    std::optional<std::string> keptCopy;   // and the copy of it on disk meanwhile
    int error = 0;                         // the first failure since the open
};

namespace {

void fail(DosFile *file) {
    if (file->error == 0) file->error = errno != 0 ? errno : EIO;
}

// Devices and FIFOs are opened without waiting (a FIFO with no reader fails
// at once rather than hanging the editor) and never truncated. A regular file
// is copied aside, in memory and on the disk, and only then emptied: should
// the editor end while it writes, the copy on disk still holds the old content.
DosFile *openinplace(const std::string &target, bool regular) {
    std::optional<std::string> old, copy;
    if (regular && !(old = readwhole(target))) return nullptr;
    if (regular && !(copy = savefiles::keepcopy(target, *old))) return nullptr;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
    const bool ready = fd >= 0 && (regular ? ::ftruncate(fd, 0) == 0 : ::fcntl(fd, F_SETFL, 0) == 0);
    if (!ready) {
        if (fd >= 0) closefailed(fd);
        // Nothing was written yet: the copy is not needed.
        if (copy) savefiles::dropcopy(*copy);
        return nullptr;
    }
    auto *file = new DosFile;
    file->fd = fd;
    file->target = target;
    file->regular = regular;
    file->keptAside = std::move(old);
    file->keptCopy = std::move(copy);
    return file;
}

// The new content goes to a temporary file in the target's folder, which
// takes the target's place on a close with no failure.
DosFile *openthroughtemp(const std::string &target, const struct stat *old, std::string backup) {
    const std::string folder = folderof(target);
    savefiles::tidytemps(folder);
    auto temp = savefiles::maketemp(folder);
    if (!temp) return nullptr;
    if (!takeover(temp->fd, old)) {
        const int err = errno;
        ::close(temp->fd);
        ::unlink(temp->path.c_str());
        ::close(temp->lock);
        errno = err;
        return nullptr;
    }
    auto *file = new DosFile;
    file->fd = temp->fd;
    file->temp = std::move(temp);
    file->target = target;
    file->backup = std::move(backup);
    file->regular = true;
    return file;
}

// With a backup the name itself is replaced, whatever it is (a link renamed
// to the backup name stays a link to the old content), and the new file is a
// new one. The backup must be a name a file can be renamed onto.
DosFile *openwithbackup(const std::string &name, const char *sjisBackup) {
    const auto backup = hostpath(sjisBackup);
    if (!backup) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat st;
    if (::lstat(backup->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return openthroughtemp(name, nullptr, *backup);
}

DosFile *openforwriting(const char *sjisName, const char *sjisBackup) {
    const auto host = hostpath(sjisName);
    if (!host) {
        errno = EINVAL;
        return nullptr;
    }
    if (sjisBackup) return openwithbackup(*host, sjisBackup);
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
    DosFile *file = openthroughtemp(*target, exists ? &st : nullptr, "");
    // The folder takes no new file, or (EPERM) the old file belongs to
    // someone this user cannot give a file to: written in place, it stays
    // where and whose it is.
    if (!file && exists && (errno == EPERM || errno == EACCES || errno == EROFS)) return openinplace(*target, true);
    return file;
}

// After a failed write in place the old content goes back; true when it did,
// so that the copy on disk is no longer needed.
bool restore(DosFile *file) {
    const std::string &old = *file->keptAside;
    return ::lseek(file->fd, 0, SEEK_SET) == 0 && ::ftruncate(file->fd, 0) == 0 &&
           writeall(file->fd, old.data(), old.size()) && ::fsync(file->fd) == 0;
}

// A UTF-8 file takes its Shift-JIS a whole line at a time.
charset::TextConversion utf8line(std::string_view sjis, bool ended, DosText text) {
    auto line = charset::sjistexttoutf8(sjis);
    // A line whose text ends in CR would read back with that CR as part of
    // its line end: it is ended with CR LF, as in a CR LF file.
    if (ended) line.text += text == DosText::Utf8Lf && !sjis.ends_with('\r') ? "\n" : "\r\n";
    return line;
}

bool writeutf8(DosFile *file, std::string_view sjis, bool ended) {
    const auto line = utf8line(sjis, ended, file->text);
    file->unconverted += line.unconverted;
    return writeall(file->fd, line.text.data(), line.text.size());
}

// Where the file system has no hard links the old file goes to its backup
// name first and comes back when the new one cannot take its place.
void replacebyrenames(DosFile *file) {
    const char *target = file->target.c_str();
    if (::rename(target, file->backup.c_str()) != 0) {
        fail(file);
        return;
    }
    if (::rename(file->temp->path.c_str(), target) != 0) {
        fail(file);
        ::rename(file->backup.c_str(), target);
    }
}

// With a backup the old file first gets a second name beside it (a copy
// that the next start names, should the save end in between) and takes the
// backup name only once the new file is in place: on a failure the old file
// and the old backup are as they were.
void replacewithbackup(DosFile *file) {
    const char *temp = file->temp->path.c_str(), *target = file->target.c_str();
    const auto held = savefiles::holdold(file->target);
    if (!held && errno == ENOENT) {
        // The old file went meanwhile: there is nothing to back up.
        if (::rename(temp, target) != 0) fail(file);
    } else if (!held && (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK)) {
        replacebyrenames(file);
    } else if (!held) {
        fail(file);
    } else if (::rename(temp, target) != 0) {
        fail(file);
        savefiles::dropcopy(*held);
    } else if (::rename(held->c_str(), file->backup.c_str()) != 0) {
        fail(file);
        ::rename(held->c_str(), target);  // the old file back in its place
    }
}

// The temporary file takes the target's place, or is gone after a failure.
void replacetarget(DosFile *file) {
    if (file->error == 0 && !file->backup.empty()) {
        replacewithbackup(file);
    } else if (file->error == 0 && ::rename(file->temp->path.c_str(), file->target.c_str()) != 0) {
        fail(file);
    }
    if (file->error == 0) {
        savefiles::syncfolder(file->target);
    } else {
        ::unlink(file->temp->path.c_str());
    }
    // Only now, with the file gone from its temporary name, may a tidy of the
    // folder take it for one that was left.
    ::close(file->temp->lock);
}

int closewritten(DosFile *file) {
    if (file->error == 0 && !file->pendingLine.empty() && !writeutf8(file, file->pendingLine, false)) fail(file);
    if (file->error == 0 && file->regular && ::fsync(file->fd) != 0) fail(file);
    // The copy on disk goes once the target holds a whole content again, the
    // new one or the old one put back; else it stays for the user to find.
    const bool whole = file->error == 0 || (file->keptAside && restore(file));
    if (::close(file->fd) != 0) fail(file);
    if (file->keptCopy && whole) savefiles::dropcopy(*file->keptCopy);
    if (file->temp) replacetarget(file);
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

// More bytes of a UTF-8 file into `raw`, a block at a time; false at its end.
// A FIFO or device waits as streambyte does.
bool readmore(DosFile *file) {
    if (file->rawEnded) return false;
    char block[BLOCK_BYTES];
    const int fd = ::fileno(file->stream);
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
            file->raw.append(block, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR && !file->waitsForData) continue;
        if (n < 0 && errno == EAGAIN && file->waitsForData) {
            struct pollfd ready = {fd, POLLIN, 0};
            if (::poll(&ready, 1, QUIET_MS) > 0) continue;
        }
        // A read error, a silence or a signal keeps what came before, as the
        // file cut short.
        file->textEndsEarly = file->textEndsEarly || n != 0;
        file->rawEnded = true;
        return false;
    }
}

bool continuationbyte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The next line of a UTF-8 file converted, or its next PIECE_BYTES (cut at a
// whole character) for a line that goes on; false at the end of the file.
// Only what the reader takes is read, so an endless device costs no more
// than a Sheet's worth.
bool convertmore(DosFile *file) {
    for (;;) {
        std::size_t lf;
        while ((lf = file->raw.find('\n')) == std::string::npos && file->raw.size() < PIECE_BYTES + 4 &&
               readmore(file)) {}
        if (file->raw.empty()) return false;
        std::size_t length = lf != std::string::npos ? lf + 1 : std::min(file->raw.size(), PIECE_BYTES);
        while (length < file->raw.size() && continuationbyte(file->raw[length])) ++length;
        const std::string_view piece(file->raw.data(), length);
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] == '\n') {
                ++file->lineEnds;
                if (i > 0 ? piece[i - 1] == '\r' : file->lastWasCr) ++file->crlfEnds;
            }
        }
        file->lastWasCr = piece.back() == '\r';
        auto sjis = charset::utf8texttosjis(piece);
        file->unconverted += sjis.unconverted;
        file->raw.erase(0, length);
        if (sjis.text.empty()) continue;
        file->converted->erase(0, file->taken);
        file->taken = 0;
        *file->converted += sjis.text;
        return true;
    }
}

DosFile *openforreading(const char *sjisName, DosText text) {
    DosFile *file = openforreading(sjisName);
    if (!file || text == DosText::ShiftJis) return file;
    file->text = DosText::Utf8;
    file->converted.emplace();
    return file;
}

int nextbyte(DosFile *file) {
    if (!file->converted) {
        const int c = streambyte(*file);
        file->lastSeen = c != EOF && file->seen.size() < MAX_SEEN;
        if (file->lastSeen) file->seen += static_cast<char>(c);
        return c;
    }
    if (file->taken == file->converted->size() && !convertmore(file)) return EOF;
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

DosFile *dos_open(const char *sjisName, DosOpen how, DosText text, const char *sjisBackup) {
    if (how == DosOpen::Read) return openforreading(sjisName, text);
    DosFile *file = openforwriting(sjisName, sjisBackup);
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

DosText dos_textform(const DosFile *file) {
    const bool lf = file->converted && file->lineEnds > 0 && file->crlfEnds == 0;
    return lf ? DosText::Utf8Lf : file->text;
}

bool dos_isfile(const DosFile *file) { return file->stream && !file->waitsForData; }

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

bool dos_exists(const char *sjisName) {
    const auto host = hostpath(sjisName);
    struct stat st;
    return host && ::lstat(host->c_str(), &st) == 0;
}

std::vector<std::string> dos_savesleft(const char *sjisName) {
    const auto host = hostpath(sjisName);
    if (!host) {
        savefiles::tidytemps("");
        return {};
    }
    const std::string target = followlinks(*host).value_or(*host);
    savefiles::tidytemps(folderof(target));
    // A copy that its own folder could not take was made in the current one.
    savefiles::tidytemps("");
    std::vector<std::string> copies;
    for (const std::string &copy : savefiles::findcopies(target)) copies.push_back(charset::filenamefromhost(copy));
    return copies;
}
