// The host of the machine and editor tests: it records what the machine hands
// it (console and error bytes, bells, waits, idle points) and plays queued
// input, one action per idle point.
#pragma once
#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/machine.h"

// Thrown at an idle point when no input is left: the editor would wait for
// ever, so the run ends there.
struct InputExhausted {};

class TestHost : public Host {
public:
    // Each action runs at one idle point.
    std::deque<std::function<void(Machine &)>> input;
    // Machine tests reach idle points with nothing to hand in: they go on.
    bool endWhenInputRunsOut = true;

    std::vector<bool> idles;  // the paced flag of each idle point
    std::vector<int> waits;   // the units of each wait, in order
    std::string console;      // every byte sent to the console
    std::string errors;       // the program's standard error
    int bells = 0;

    int idlePoints() const { return static_cast<int>(idles.size()); }
    int pacedIdlePoints() const { return static_cast<int>(std::count(idles.begin(), idles.end(), true)); }
    int waitedUnits() const { return std::accumulate(waits.begin(), waits.end(), 0); }

    void idle(Machine &machine, bool paced) override {
        idles.push_back(paced);
        if (input.empty()) {
            if (endWhenInputRunsOut) throw InputExhausted{};
            return;
        }
        auto action = std::move(input.front());
        input.pop_front();
        action(machine);
    }
    void wait(Machine &, int units) override { waits.push_back(units); }
    void consoleBytes(std::string_view bytes) override { console.append(bytes); }
    void errorBytes(std::string_view bytes) override { errors.append(bytes); }
    void bell() override { bells++; }
};
