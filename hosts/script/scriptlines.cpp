/*
 * Yields a script's lines one at a time, from memory or from a file descriptor, and can start over
 * for another pass. The file reader keeps its unread bytes between two offsets in one buffer;
 * taking a line advances the first, and refilling moves what is left to the front. Input that
 * cannot seek is copied to a temporary file as it is read, and rewinding switches to that copy. A
 * read or copy failure is remembered and ends every later pass.
 */
#include "hosts/script/scriptlines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/writeall.h"

namespace script {

bool TextLines::next(std::string_view &line) {
    if (rest_.empty()) return false;
    std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return true;
}

bool TextLines::rewind() {
    rest_ = text_;
    return true;
}

std::unique_ptr<FileLines> FileLines::open(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    bool seekable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::unique_ptr<FileLines> lines(new FileLines(fd, seekable));
    if (!seekable) {
        std::FILE *copy = std::tmpfile();
        if (!copy) return nullptr;
        // Closing the stream closes its descriptor too, so a duplicate keeps the unnamed file
        // alive.
        lines->copy_ = ::dup(::fileno(copy));
        std::fclose(copy);
        if (lines->copy_ < 0) return nullptr;
    }
    return lines;
}

FileLines::~FileLines() {
    ::close(fd_);
    // After a rewind has switched to the copy both members hold the same descriptor, which must be
    // closed once.
    if (copy_ >= 0 && copy_ != fd_) ::close(copy_);
}

bool FileLines::fill() {
    if (ended_ || failed_) return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // Without free room the read would ask for zero bytes, and its 0 would pass for the end of the
    // file.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && copy_ >= 0 && copy_ != fd_ &&
                      !writeall(copy_, buffer_.data() + end_, static_cast<std::size_t>(n)))) {
            failed_ = true;
            return false;
        }
        if (n == 0) {
            ended_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

bool FileLines::next(std::string_view &line) {
    for (;;) {
        const char *from = buffer_.data() + start_;
        if (const void *lf = std::memchr(from, '\n', end_ - start_)) {
            std::size_t length = static_cast<std::size_t>(static_cast<const char *>(lf) - from);
            line = std::string_view(from, length);
            start_ += length + 1;
            return true;
        }
        if (!fill()) break;
    }
    // Bytes left at the end are a last line without an LF; after a failure they may be a cut line,
    // so they are withheld.
    if (failed_ || start_ == end_) return false;
    line = std::string_view(buffer_.data() + start_, end_ - start_);
    start_ = end_;
    return true;
}

bool FileLines::rewind() {
    if (failed_) return false;
    if (!seekable_) {
        // The rest of the text goes into the copy too, so the next pass has all of it.
        while (fill()) start_ = end_;
        if (failed_) return false;
        ::close(fd_);
        // With both descriptors equal, fill stops writing to the copy it now reads.
        fd_ = copy_;
        seekable_ = true;
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    // The buffered bytes belong to the old position, and a set end flag would stop fill at once.
    start_ = end_ = 0;
    ended_ = false;
    return true;
}

}  // namespace script
