// The name an old file takes when the user asks for a backup before it is
// replaced.
#pragma once

// "BAK" after the first "." of the file's own name, or ".BAK" appended. Only
// the last path component counts: a dot in a folder name (../art.d/pic) is
// part of the folder. 0 on success; -1 when the result with its NUL would not
// fit in `size` bytes, or when it would be the name itself (pic.BAK), whose
// backup would first delete the file it is meant to keep.
int backupname(const char *name, char *out, int size);
