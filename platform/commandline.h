// The program's command line as MS-DOS hands it over: Shift-JIS, made from the
// host's UTF-8 arguments. A character Shift-JIS cannot hold passes as its
// bytes (so does a byte that starts no UTF-8 character), the rest of its
// argument is still converted.
#pragma once
#include <string>
#include <vector>

class CommandLine {
public:
    // `hostArgs[0]` is the program's name.
    explicit CommandLine(const std::vector<std::string> &hostArgs);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    int argc() const { return static_cast<int>(args_.size()); }
    // argc() strings and a null pointer, as C's main receives them.
    char **argv() { return argv_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<char *> argv_;
};
