// Writing every byte to a file descriptor, through interruptions and short
// writes: the DOS files and the terminal host both need it. Only write(2) and
// errno, so it is safe in a signal handler.
#pragma once
#include <cstddef>

// False when a write fails (errno tells why; EIO when it wrote nothing).
bool writeall(int fd, const char *bytes, std::size_t length);
