#include "menu/backupname.h"

#include <cstring>

int backupname(const char *name, char *out, int size) {
    // '/' and '.' are never the second byte of a Shift-JIS pair, so a plain
    // byte scan finds them.
    const char *slash = std::strrchr(name, '/');
    const char *leaf = slash ? slash + 1 : name;
    const char *dot = std::strchr(leaf, '.');
    const char *ending = dot ? "BAK" : ".BAK";
    const std::size_t kept = dot ? static_cast<std::size_t>(dot + 1 - name) : std::strlen(name);
    const std::size_t length = kept + std::strlen(ending);
    if (size <= 0 || length + 1 > static_cast<std::size_t>(size)) return -1;
    if (length == std::strlen(name) && std::strcmp(name + kept, ending) == 0) return -1;
    std::memcpy(out, name, kept);
    std::strcpy(out + kept, ending);
    return 0;
}
