/*
 * Writes until nothing is left, stepping past each partial write; an interrupted call is repeated
 * with the same remaining bytes.
 */
#include "platform/writeall.h"

#include <unistd.h>

#include <cerrno>

bool writeall(int fd, const char *bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        length -= std::size_t(n);
    }
    return true;
}
