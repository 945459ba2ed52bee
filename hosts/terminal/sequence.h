// A short run of terminal bytes built in place: a cursor move or a change of
// pen. The renderer weighs several ways to each cell it paints and sends only
// the shortest, so the ones it throws away must cost no allocation.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace terminal {

class Sequence {
public:
    // The bytes kept. A sequence may grow past them, and then only counts its
    // length (its bytes are lost): it is longer than an absolute move, which
    // is always at hand, and is never the one sent.
    static constexpr std::size_t CAPACITY = 24;

    std::size_t size() const { return size_; }
    bool complete() const { return size_ <= CAPACITY; }
    // The bytes of a complete sequence.
    std::string_view view() const { return {bytes_.data(), complete() ? size_ : 0}; }

    Sequence &add(char c) { return add(1, c); }
    Sequence &add(std::size_t count, char c) {
        if (size_ + count <= CAPACITY) std::memset(bytes_.data() + size_, c, count);
        size_ += count;
        return *this;
    }
    Sequence &add(std::string_view text) {
        if (size_ + text.size() <= CAPACITY) std::memcpy(bytes_.data() + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    // A count, at least 0, in decimal.
    Sequence &number(int n) {
        std::array<char, 10> digits;
        auto first = digits.end();
        auto value = unsigned(n);
        do {
            *--first = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        return add(std::string_view(first, digits.end()));
    }
    // The digits of a count.
    static constexpr std::size_t numberSize(int n) {
        std::size_t size = 1;
        for (auto value = unsigned(n); value >= 10; value /= 10) size++;
        return size;
    }
    // A control sequence with a count, the count left out where it is 1.
    static constexpr std::size_t csiSize(int n) { return n == 1 ? 3 : 3 + numberSize(n); }
    Sequence &csi(int n, char final) {
        add("\x1b[");
        if (n != 1) number(n);
        return add(final);
    }

private:
    std::array<char, CAPACITY> bytes_{};
    std::size_t size_ = 0;
};

}  // namespace terminal
