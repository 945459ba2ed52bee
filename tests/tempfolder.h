// A fresh folder for one test, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tebra-test-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the six X in place, so it needs a writable
        // buffer; afterwards `pattern` holds the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(root_); }
    // A copy would name the same folder, and whichever object died first would delete it under the
    // other.
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &root() const { return root_; }
    std::string path(const std::string &name) const { return (root_ / name).string(); }
    std::string write(const std::string &name, const std::string &contents) const {
        // The unnamed stream closes at the end of this statement, so the contents are on file
        // before the path is returned.
        std::ofstream(path(name), std::ios::binary) << contents;
        return path(name);
    }
    // A file that cannot be opened reads as an empty string, just like an empty one.
    std::string read(const std::string &name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path root_;
};
