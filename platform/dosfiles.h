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
// Writing never destroys the old file on a failure. A file opened for writing
// collects its bytes in a new temporary file in the same folder; dos_close
// flushes it to the disk and only then puts it in the old file's place, with
// the old file's permission bits. When any write, the flush or the rename
// fails, dos_close reports it and the old file is as it was. Where that
// cannot be done, the file is written in place:
// - a file with several hard links (so the links stay links) and a file in a
//   folder where no temporary file can be made: the old content is copied
//   aside first and put back when the writing fails;
// - a device or a FIFO: written as it is, never replaced.
// A symbolic link is followed: the file it leads to gets the new content and
// the link stays a link.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct DosFile;

enum class DosOpen { Read, Write };  // Write creates, or replaces on dos_close

// How the text stands on the host's disk; dos_gets and dos_write always deal
// in Shift-JIS. Utf8 converts whole lines at the file boundary (see
// charset::utf8texttosjis) and writes CR LF line ends; Utf8Lf writes LF.
enum class DosText { ShiftJis, Utf8, Utf8Lf };

// nullptr when the file cannot be opened (errno says why), a folder included;
// for Write also when its folder is missing or no folder, or nothing can be
// written there. A FIFO with no writer reads as empty, never waits. A UTF-8
// file is read whole at the open (failing with EFBIG beyond 64 MiB).
DosFile *dos_open(const char *sjisName, DosOpen how, DosText text = DosText::ShiftJis);
// A file opened for reading as UTF-8: Utf8Lf when it has line ends and every
// one is a bare LF, so that saving it keeps them; otherwise how it was opened.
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
