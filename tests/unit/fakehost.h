// A host for tests: records what the machine hands it and lets a test decide
// what happens at each idle point.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

struct FakeHost : Host {
    std::vector<bool> idles;   // the paced flag of each idle point
    std::function<void(Machine &)> onIdle;
    std::string console, errors;
    std::vector<int> waits;
    int bells = 0;

    void idle(Machine &machine, bool paced) override {
        idles.push_back(paced);
        if (onIdle) onIdle(machine);
    }
    void wait(Machine &, int units) override { waits.push_back(units); }
    void consoleBytes(std::string_view bytes) override { console += bytes; }
    void errorBytes(std::string_view bytes) override { errors += bytes; }
    void bell() override { ++bells; }
};
