// The behaviour record: each folder of tests/golden holds a script (and, if the
// session needs them, runner options) with everything it produced when it was
// recorded: the dumps, the console bytes, standard error and the exit status.
// A replay must give the same bytes. To record again after a deliberate change:
//     TEBRA_GOLDEN_UPDATE=1 build/tebra_tests --gtest_filter='*Golden*'
// and say in the commit why the record changed.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/script/session.h"

namespace {

namespace fs = std::filesystem;

const fs::path GOLDEN_DIR = TEBRA_GOLDEN_DIR;

std::string readfile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writefile(const fs::path &path, const std::string &contents) { std::ofstream(path, std::ios::binary) << contents; }

std::vector<std::string> sessionnames() {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(GOLDEN_DIR))
        if (fs::exists(entry.path() / "script")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Control bytes other than LF written as \xNN, so a console line can be read.
std::string visible(const std::string &line) {
    std::string out;
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    return out;
}

// A long line (the console's bytes are mostly one) is shown around `at` only.
std::string around(const std::string &line, std::size_t at) {
    constexpr std::size_t BEFORE = 30, AFTER = 50;
    std::size_t from = at > BEFORE ? at - BEFORE : 0;
    std::string shown = visible(line.substr(from, BEFORE + AFTER));
    return (from > 0 ? "..." : "") + shown + (from + BEFORE + AFTER < line.size() ? "..." : "");
}

// Empty when equal; otherwise where the two first part and how.
std::string firstdifference(const std::string &expected, const std::string &actual) {
    if (expected == actual) return "";
    std::istringstream want(expected), got(actual);
    std::string wantline, gotline;
    for (int number = 1;; number++) {
        bool haswant = bool(std::getline(want, wantline));
        bool hasgot = bool(std::getline(got, gotline));
        if (!haswant && !hasgot) return "they differ only in the final line end";
        if (haswant && hasgot && wantline == gotline) continue;
        std::size_t at = 0;
        while (haswant && hasgot && at < wantline.size() && at < gotline.size() && wantline[at] == gotline[at]) at++;
        return "first difference at line " + std::to_string(number) + ", byte " + std::to_string(at + 1) +
               "\n  recorded: " + (haswant ? around(wantline, at) : "(end)") +
               "\n  replayed: " + (hasgot ? around(gotline, at) : "(end)");
    }
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ReplayGivesTheRecordedBytes) {
    const fs::path folder = GOLDEN_DIR / GetParam();
    std::string options = fs::exists(folder / "options") ? readfile(folder / "options") : "";
    options.erase(std::remove(options.begin(), options.end(), '\n'), options.end());

    Session s;
    int status = s.play(readfile(folder / "script"), options);
    const std::pair<std::string, std::string> produced[] = {
        {"out", s.out}, {"console", s.console}, {"err", s.err}, {"status", std::to_string(status) + "\n"}};

    if (std::getenv("TEBRA_GOLDEN_UPDATE")) {
        for (const auto &[name, bytes] : produced) writefile(folder / name, bytes);
        return;
    }
    for (const auto &[name, bytes] : produced) {
        ASSERT_TRUE(fs::exists(folder / name)) << GetParam() << ": no recorded " << name;
        std::string difference = firstdifference(readfile(folder / name), bytes);
        EXPECT_EQ(difference, "") << "session " << GetParam() << ", file " << name << ": " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Golden, ::testing::ValuesIn(sessionnames()), [](const auto &info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(GoldenDifference, NamesTheFirstDifferingLineAndByte) {
    EXPECT_EQ(firstdifference("a\nb\n", "a\nb\n"), "");
    EXPECT_EQ(firstdifference("a\nb\nc\n", "a\nx\nc\n"),
              "first difference at line 2, byte 1\n  recorded: b\n  replayed: x");
    EXPECT_EQ(firstdifference("a\n", "a\n\x1b[2J\n"),
              "first difference at line 2, byte 1\n  recorded: (end)\n  replayed: \\x1B[2J");
    EXPECT_EQ(firstdifference("a\n", "a"), "they differ only in the final line end");
    // A long line is cut to the bytes around the first that differs.
    std::string recorded = std::string(100, '.') + "\x1b[21; 1H" + std::string(100, '.');
    std::string replayed = std::string(100, '.') + "\x1b[22; 1H" + std::string(100, '.');
    EXPECT_EQ(firstdifference(recorded, replayed), "first difference at line 1, byte 104\n"
                                                   "  recorded: ..." +
                                                       std::string(27, '.') + "\\x1B[21; 1H" + std::string(45, '.') +
                                                       "...\n"
                                                       "  replayed: ..." +
                                                       std::string(27, '.') + "\\x1B[22; 1H" + std::string(45, '.') +
                                                       "...");
}

}  // namespace
