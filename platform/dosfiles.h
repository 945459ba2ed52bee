// MS-DOS text files as the C library's text mode reads and writes them, on the
// host's real file system: CR LF is read as LF, byte 1Ah ends the file, LF is
// written as CR LF. Names are Shift-JIS inside the editor and UTF-8 on the host.
#pragma once
#include <cstddef>

struct DosFile;

enum class DosOpen { Read, Write };   // Write creates or truncates

DosFile *dos_open(const char *sjisName, DosOpen how);
// fgets in text mode: at most n - 1 bytes, up to and including a line end,
// NUL-terminated; nullptr at the end of the file.
char *dos_gets(char *buf, int n, DosFile *file);
// Text-mode write: every LF goes out as CR LF. Returns the bytes taken.
std::size_t dos_write(const char *data, std::size_t len, DosFile *file);
void dos_close(DosFile *file);
int dos_remove(const char *sjisName);                        // 0 on success
int dos_rename(const char *sjisFrom, const char *sjisTo);    // 0 on success
