// A host that shows nothing and hands in nothing, for tests and benchmarks
// that call the machine's or the editor's operations themselves.
#pragma once
#include <string_view>

#include "platform/machine.h"

class QuietHost : public Host {
public:
    void idle(Machine &, bool) override {}
    void wait(Machine &, int) override {}
    void errorBytes(std::string_view) override {}
};
