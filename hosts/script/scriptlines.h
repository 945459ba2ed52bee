// The lines of a script, read in order one at a time, as often as the runner
// needs: it checks the whole script in one pass and plays it in a second, so
// a script of any length takes no more memory than its longest line.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script {

class ScriptLines {
public:
    virtual ~ScriptLines() = default;
    // The next line without its LF (a CR before it is kept); false at the end
    // of the text, or when a read fails (then `failed()`). A last line without
    // an LF counts when it is not empty. The view lasts until the next call.
    virtual bool next(std::string_view &line) = 0;
    // Back to the first line; false when the text cannot be read again.
    virtual bool rewind() = 0;
    virtual bool failed() const { return false; }
};

// A script held in memory by the caller.
class TextLines : public ScriptLines {
public:
    explicit TextLines(std::string_view text) : text_(text), rest_(text) {}
    bool next(std::string_view &line) override;
    bool rewind() override;

private:
    std::string_view text_, rest_;
};

// A script file, read through a buffer. A file that cannot be read again from
// its start (a pipe, a terminal) is copied as it is first read into an
// unnamed temporary file, which the later passes read instead.
class FileLines : public ScriptLines {
public:
    // nullptr when the file cannot be opened.
    static std::unique_ptr<FileLines> open(const std::string &path);
    ~FileLines() override;
    FileLines(const FileLines &) = delete;
    FileLines &operator=(const FileLines &) = delete;

    bool next(std::string_view &line) override;
    bool rewind() override;
    bool failed() const override { return failed_; }

private:
    explicit FileLines(int fd, bool seekable) : fd_(fd), seekable_(seekable) {}
    // Reads more after the unread bytes; false at the end or on a failure.
    bool fill();

    int fd_;
    bool seekable_;
    int copy_ = -1;  // the temporary copy of a file that cannot seek, or -1
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t start_ = 0, end_ = 0;  // the unread bytes of the buffer
    bool ended_ = false, failed_ = false;
};

}  // namespace script
