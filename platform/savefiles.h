// The files a save makes beside the one it writes: the temporary file that
// takes the new content before it takes the old file's place, and the copy of
// the old content that stays on disk while a file must be written in place.
// Both can be left behind by an end that no code sees (a kill, a crash, a
// power cut); this is where they are named, found and tidied.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savefiles {

// The folder part of a path with its slash ("" for a bare name), so that a
// name made from it lies in the same folder.
std::string folderof(const std::string &path);
// Flushes the folder of `path` to the disk, so that a name made or removed
// there survives a power cut.
void syncfolder(const std::string &path);

// A new temporary file `.tebra-XXXXXX` in `folder` (a folderof() result),
// opened for writing and locked for as long as `lock` stays open, so that
// tidytemps() knows it is in use. `fd` and `lock` share the one open file.
struct Temp {
    int fd = -1;
    int lock = -1;
    std::string path;
};
std::optional<Temp> maketemp(const std::string &folder);
// Removes the temporary files in `folder` that no save holds any more: those
// an end in the middle of a save left.
void tidytemps(const std::string &folder);

// Writes `old` to a new file of mode 0600 and flushes it and its folder to the
// disk: beside `target` as LEAF.tebra-old (LEAF.tebra-old.1, ... when that is
// taken), or, when that folder takes no new file, in the current folder under
// the target's whole path with "%" written "%25" and "/" written "%2F". The
// copy's path, or nullopt (errno set) when neither can be made.
std::optional<std::string> keepcopy(const std::string &target, std::string_view old);
// The file at `target` (whatever it is: a symbolic link stays one) under a
// second name of the series keepcopy() uses beside it, by a hard link, for as
// long as the old content must outlast a change of the name; nullopt (errno
// set) where it cannot have one.
std::optional<std::string> holdold(const std::string &target);
// The copy is no longer needed: gone, and its folder flushed.
void dropcopy(const std::string &copy);
// The copies that saves of `target` cut short left, in either place.
std::vector<std::string> findcopies(const std::string &target);

}  // namespace savefiles
