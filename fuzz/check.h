// What the fuzz targets share: a check that stops the run with a message, so
// libFuzzer keeps the input that broke a rule as a crash.
#pragma once
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n  ", __FILE__, __LINE__, #condition);                        \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
            std::fprintf(stderr, "\n");                                                                                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh folder of the run's own as the current folder, for targets that
// write files: on a memory file system where there is one, since a save
// flushes each file to the disk. It goes when the run ends.
inline void enterscratchfolder(const char *name) {
    static std::string folder;
    for (const char *base : {"/dev/shm", "/tmp"}) {
        folder = std::string(base) + "/tebra-" + name + "-XXXXXX";
        if (::mkdtemp(folder.data()) && ::chdir(folder.c_str()) == 0) {
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
            return;
        }
    }
    std::abort();
}
