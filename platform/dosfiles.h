// MS-DOS text files as the C library's text mode reads and writes them, on the
// host's real file system: CR LF is read as LF, byte 1Ah ends the file, LF is
// written as CR LF. Names are Shift-JIS inside the editor and UTF-8 on the host.
//
// A name is refused (the open, remove or rename fails with EINVAL) when it has
// no exact UTF-8 form (a byte or pair with no character, a pair that would
// read back as another code) or holds a control character; it is never used
// under a changed name. A name the host's file system cannot hold (too long)
// fails there.
//
// Writing never destroys the old file, on a failure nor when the editor ends
// in the middle of it (a kill, a crash, a power cut). A file opened for
// writing collects its bytes in a new temporary file `.tebra-XXXXXX` in the
// same folder; dos_close flushes it to the disk and only then puts it in the
// old file's place, with the old file's permission bits and owner. When any
// write, the flush or the rename fails, dos_close reports it and the old file
// is as it was. A temporary file left by an end in the middle is removed by
// the next save in its folder or the next dos_savesleft for it (a lock tells
// those left from those a save still writes). Where no temporary file can
// take the old one's place, the file is written in place:
// - a file with several hard links (so the links stay links) and a writable
//   file in a folder where no temporary file can be made: the old content is
//   first copied to a new file, flushed to the disk, beside it as
//   NAME.tebra-old (NAME.tebra-old.1, ... when taken), or where the folder
//   takes no file in the current folder under the whole path (see
//   savefiles::keepcopy); the copy is removed once the file holds a whole
//   content again (the new one, or the old one put back after a failure).
//   When no copy can be made the open fails;
// - a device or a FIFO: written as it is, never replaced.
// A symbolic link is followed: the file it leads to gets the new content and
// the link stays a link; but, as the kernel does, not a link in a folder that
// is sticky and writable by all (like /tmp) that belongs neither to the user
// nor to the folder's owner (EACCES).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DosFile;

enum class DosOpen { Read, Write };  // Write creates, or replaces on dos_close

// How the text stands on the host's disk; dos_gets and dos_write always deal
// in Shift-JIS. Utf8 converts whole lines at the file boundary (see
// charset::utf8texttosjis) and writes CR LF line ends; Utf8Lf writes LF.
enum class DosText { ShiftJis, Utf8, Utf8Lf };

// nullptr when the file cannot be opened (errno says why), a folder included;
// for Write also when its folder is missing or no folder, or nothing can be
// written there. A FIFO with no writer reads as empty, never waits. A UTF-8
// file is read in blocks and converted as dos_gets takes it, so that no more
// of an endless file is read than is taken. Write with `sjisBackup`: on a
// close with no failure the old file (whatever bears the name, a link
// included) first takes that name, replacing a file of it, and the new file
// is a new one; on a failure both stay as they were. A folder at the backup
// name fails the open (EISDIR).
DosFile *dos_open(const char *sjisName, DosOpen how, DosText text = DosText::ShiftJis,
                  const char *sjisBackup = nullptr);
// A file opened for reading that is a regular file, not a FIFO or a device.
bool dos_isfile(const DosFile *file);
// A file opened for reading as UTF-8: Utf8Lf when the text read so far has
// line ends and every one is a bare LF, so that saving it keeps them;
// otherwise how it was opened.
DosText dos_textform(const DosFile *file);
// The characters that had no form on the other side and were given as 〓:
// read from a UTF-8 file at the open, or written so far.
std::size_t dos_unconverted(const DosFile *file);
// The bytes of a Shift-JIS file (CR LF line ends) as a file written with
// `text` holds them, for a host that writes such a file itself.
std::string dos_fileform(std::string_view sjisFile, DosText text);
// A Shift-JIS file read to its end that looks like UTF-8 read by mistake
// (charset::looksutf8notsjis).
bool dos_looksutf8(const DosFile *file);
// fgets in text mode: at most n - 1 bytes, up to and including a line end,
// NUL-terminated; nullptr at the end of the file.
char *dos_gets(char *buf, int n, DosFile *file);
// True once dos_gets stopped at a 1Ah byte that more bytes follow, or at a
// read error: the file holds more than the text read.
bool dos_textendsearly(const DosFile *file);
// Text-mode write: every LF goes out as CR LF. Returns the bytes taken; fewer
// than `len` on a failure, after which every write takes nothing and
// dos_close fails.
std::size_t dos_write(const char *data, std::size_t len, DosFile *file);
// 0 on success. For a file opened for writing, -1 (errno set) when anything
// since the open failed: the old file, if there was one, is unchanged.
int dos_close(DosFile *file);
int dos_remove(const char *sjisName);  // 0 on success
// INT 21h 4300h: the attribute bits of a file or folder (DOS_ATTR_FOLDER for
// a folder), or -1 when there is none of that name.
int dos_getattr(const char *sjisName);
inline constexpr int DOS_ATTR_FOLDER = 0x10;
// 0 on success; as on MS-DOS an existing `sjisTo` is not replaced.
int dos_rename(const char *sjisFrom, const char *sjisTo);
// Anything bears the name, a symbolic link that leads nowhere included.
bool dos_exists(const char *sjisName);
// The copies of the old content (as Shift-JIS names) that writes in place of
// the named file left when they were cut short: each holds the file's whole
// content from before that write, while the file itself may be cut short.
// Also removes the temporary files no save holds any more from the file's
// folder (the current folder for a name with no host form, "" included).
std::vector<std::string> dos_savesleft(const char *sjisName);
