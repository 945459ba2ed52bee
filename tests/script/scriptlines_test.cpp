#include "hosts/script/scriptlines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/writeall.h"
#include "tests/tempfolder.h"

namespace {

using Lines = std::vector<std::string>;

// Every line of a reading from the start, then of a second one after a rewind.
std::pair<Lines, Lines> readtwice(script::ScriptLines &lines) {
    std::pair<Lines, Lines> read;
    std::string_view line;
    while (lines.next(line)) read.first.emplace_back(line);
    EXPECT_FALSE(lines.failed());
    EXPECT_TRUE(lines.rewind());
    while (lines.next(line)) read.second.emplace_back(line);
    EXPECT_FALSE(lines.failed());
    return read;
}

// The text through a pipe, written while it is read, as from a shell's `|`.
std::pair<Lines, Lines> readpipetwice(const std::string &text) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        writeall(ends[1], text.data(), text.size());
        ::close(ends[1]);
    });
    std::unique_ptr<script::FileLines> lines = script::FileLines::open("/dev/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    std::pair<Lines, Lines> read;
    if (lines) read = readtwice(*lines);
    writer.join();
    EXPECT_TRUE(lines);
    return read;
}

struct Case {
    std::string name, text;
    Lines lines;
};

std::vector<Case> cases() {
    std::vector<Case> all = {
        {"empty", "", {}},
        {"one line without LF", "key a", {"key a"}},
        {"LF ends a line, none follows", "key a\n", {"key a"}},
        {"CR kept, blank lines counted", "key a\r\n\n\nkey b", {"key a\r", "", "", "key b"}},
        {"only line ends", "\n\n", {"", ""}},
    };
    // Lines that straddle every boundary of the read buffer, and one longer than it.
    Case big{"many lines and a long one", "", {}};
    for (int i = 0; i < 30000; i++) big.lines.push_back("click " + std::to_string(i % 80) + std::string(i % 7, ' '));
    big.lines.push_back(std::string(200000, 'x'));
    big.lines.push_back("key q");
    for (const std::string &line : big.lines) big.text += line + "\n";
    all.push_back(big);
    return all;
}

TEST(ScriptLines, EveryReadingGivesTheSameLinesFromMemoryAFileOrAPipe) {
    TempFolder folder;
    for (const Case &c : cases()) {
        script::TextLines text(c.text);
        EXPECT_EQ(readtwice(text), std::make_pair(c.lines, c.lines)) << c.name << ", in memory";
        std::unique_ptr<script::FileLines> file = script::FileLines::open(folder.write("script", c.text));
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(readtwice(*file), std::make_pair(c.lines, c.lines)) << c.name << ", from a file";
        EXPECT_EQ(readpipetwice(c.text), std::make_pair(c.lines, c.lines)) << c.name << ", from a pipe";
    }
}

// A pipe read only in part before the rewind still gives its whole text after it.
TEST(ScriptLines, APipeRewoundEarlyKeepsItsRest) {
    std::string text;
    for (int i = 0; i < 50000; i++) text += "key " + std::to_string(i) + "\n";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        writeall(ends[1], text.data(), text.size());
        ::close(ends[1]);
    });
    std::unique_ptr<script::FileLines> lines = script::FileLines::open("/dev/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    ASSERT_TRUE(lines);
    std::string_view line;
    ASSERT_TRUE(lines->next(line));
    EXPECT_TRUE(lines->rewind());
    int count = 0;
    std::string last;
    while (lines->next(line)) {
        ++count;
        last = line;
    }
    writer.join();
    EXPECT_EQ(count, 50000);
    EXPECT_EQ(last, "key 49999");
}

TEST(ScriptLines, WhatCannotBeReadIsSaid) {
    TempFolder folder;
    EXPECT_FALSE(script::FileLines::open(folder.path("missing")));
    // A folder opens but gives no bytes: a failure, not an empty script.
    std::unique_ptr<script::FileLines> lines = script::FileLines::open(folder.path(""));
    ASSERT_TRUE(lines);
    std::string_view line;
    EXPECT_FALSE(lines->next(line));
    EXPECT_TRUE(lines->failed());
    EXPECT_FALSE(lines->rewind());
}

}  // namespace
