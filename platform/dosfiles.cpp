#include "platform/dosfiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/charset.h"

namespace {

constexpr int kCtrlZ = 0x1A;

std::string hostpath(const char *sjisName) { return charset::filenametohost(sjisName); }

}  // namespace

struct DosFile {
    std::FILE *stream;
    // Set once a 1Ah has been read: the rest of the file is never seen.
    bool atCtrlZ = false;
};

DosFile *dos_open(const char *sjisName, DosOpen how) {
    std::FILE *stream = std::fopen(hostpath(sjisName).c_str(), how == DosOpen::Read ? "rb" : "wb");
    return stream ? new DosFile{stream} : nullptr;
}

char *dos_gets(char *buf, int n, DosFile *file) {
    if (n <= 0) return nullptr;
    int count = 0;
    while (count < n - 1 && !file->atCtrlZ) {
        int c = std::fgetc(file->stream);
        if (c == EOF) break;
        if (c == kCtrlZ) {
            file->atCtrlZ = true;
            break;
        }
        if (c == '\r') {
            const int next = std::fgetc(file->stream);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file->stream);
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

std::size_t dos_write(const char *data, std::size_t len, DosFile *file) {
    std::size_t taken = 0;
    while (taken < len) {
        std::size_t lineEnd = taken;
        while (lineEnd < len && data[lineEnd] != '\n') ++lineEnd;
        const std::size_t run = lineEnd - taken;
        if (std::fwrite(data + taken, 1, run, file->stream) != run) return taken;
        taken = lineEnd;
        if (taken < len) {
            if (std::fwrite("\r\n", 1, 2, file->stream) != 2) return taken;
            ++taken;
        }
    }
    return taken;
}

void dos_close(DosFile *file) {
    if (!file) return;
    std::fclose(file->stream);
    delete file;
}

int dos_remove(const char *sjisName) { return std::remove(hostpath(sjisName).c_str()) == 0 ? 0 : -1; }

// MS-DOS refuses to rename onto a name that exists, where POSIX would replace it.
int dos_rename(const char *sjisFrom, const char *sjisTo) {
    const std::string to = hostpath(sjisTo);
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(hostpath(sjisFrom).c_str(), to.c_str()) == 0 ? 0 : -1;
}
