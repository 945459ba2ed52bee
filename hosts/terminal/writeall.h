// Writing every byte to a file descriptor, through interruptions and short
// writes. Only write(2) and errno: safe in a signal handler.
#pragma once
#include <cstddef>

namespace terminal {

// False when a write fails (errno tells why) or writes nothing.
bool writeall(int fd, const char *bytes, std::size_t length);

}  // namespace terminal
