// A scripted session of the editor: tebra-script run as a process in a fresh
// folder, with its dumps split into sections and its console bytes kept.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tempfolder.h"

class Session {
public:
    using Lines = std::vector<std::string>;

    // Plays `script` and returns the exit status; `options` go before the
    // script, the editor's command line `args` after it.
    int play(const std::string &script, const std::string &options = "", const std::string &args = "") {
        folder.write("session.txt", script);
        std::string command = "cd '" + folder.path("") + "' && '" TEBRA_SCRIPT_BIN "' " + options +
                              " --console=console.bin session.txt " + args + " >stdout.txt 2>stderr.txt </dev/null";
        int status = std::system(command.c_str());
        out = folder.read("stdout.txt");
        err = folder.read("stderr.txt");
        console = folder.read("console.bin");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The lines of the `index`-th dump section called `name` (from 0).
    Lines section(const std::string &name, int index = 0) const {
        std::istringstream in(out);
        std::string line, header = "== " + name + " ";
        while (std::getline(in, line)) {
            if (!line.starts_with(header) || index-- > 0) continue;
            Lines lines(std::stoul(line.substr(header.size())));
            for (std::string &each : lines) std::getline(in, each);
            return lines;
        }
        ADD_FAILURE() << "no such section " << name << " in\n" << out;
        return Lines(25);
    }
    std::string screenrow(int index, int row) const { return section("screen", index).at(row); }

    // How often `text` (UTF-8) went to the console.
    int sent(const std::string &text) const {
        int count = 0;
        for (std::size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + 1)) count++;
        return count;
    }

    TempFolder folder;
    std::string out, err, console;
};
