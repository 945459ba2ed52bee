// A buffer with guard bytes on both sides, for tests that point the editor at
// it in place of one of its own, so a write before or after what the editor
// owns shows in the guards.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

class Guarded {
public:
    static constexpr std::uint8_t GUARD = 0xA5;

    Guarded(std::size_t size, std::uint8_t fill) : size_(size), bytes_(size + 2 * SLACK, GUARD) {
        std::fill_n(inner(), size, fill);
    }
    std::uint8_t *inner() { return bytes_.data() + SLACK; }
    const std::uint8_t *inner() const { return bytes_.data() + SLACK; }
    std::vector<std::uint8_t> contents() const { return {inner(), inner() + size_}; }
    bool guardsintact() const {
        auto guard = [](std::uint8_t b) { return b == GUARD; };
        return std::all_of(bytes_.begin(), bytes_.begin() + SLACK, guard) &&
               std::all_of(bytes_.end() - SLACK, bytes_.end(), guard);
    }

private:
    // Wide enough for a whole row or Sheet line past either end, and more.
    static constexpr std::size_t SLACK = 4096;
    std::size_t size_;
    std::vector<std::uint8_t> bytes_;
};
