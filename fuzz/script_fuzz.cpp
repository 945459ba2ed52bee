// The script parser of tebra-script on arbitrary text, with and without a
// mouse: either errors or lines the runner can carry out as they are.
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "hosts/script/script.h"
#include "platform/mouse.h"

namespace {

int linecount(std::string_view text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void checkparsed(const script::Parsed &parsed, std::string_view text, bool mouse) {
    if (!parsed.errors.empty()) return;
    int previous = 0;
    for (const script::Line &line : parsed.lines) {
        FUZZ_CHECK(line.number > previous && line.number <= linecount(text), "line number %d", line.number);
        previous = line.number;
        FUZZ_CHECK(!line.actions.empty(), "line %d carries nothing", line.number);
        for (const script::Action &action : line.actions) {
            if (const auto *event = std::get_if<script::MouseEvent>(&action)) {
                FUZZ_CHECK(mouse, "a mouse line accepted with no mouse (line %d)", line.number);
                FUZZ_CHECK(event->col >= 0 && event->col < 80 && event->row >= 0 && event->row < 25,
                           "mouse at %d, %d (line %d)", event->col, event->row, line.number);
                FUZZ_CHECK(event->button == MouseDriver::LEFT || event->button == MouseDriver::RIGHT, "button %d",
                           event->button);
            } else if (const auto *sleep = std::get_if<script::Sleep>(&action)) {
                FUZZ_CHECK(sleep->ms >= 0, "sleep of %d ms", sleep->ms);
            } else if (const auto *key = std::get_if<script::KeyBytes>(&action)) {
                FUZZ_CHECK(!key->bytes.empty(), "an empty key (line %d)", line.number);
            } else if (const auto *dump = std::get_if<script::Dump>(&action)) {
                FUZZ_CHECK(dump->sections != 0 && (dump->sections & ~unsigned(script::SECTION_ALL)) == 0,
                           "dump sections %x", dump->sections);
            }
        }
        // A dump is a line of its own: the runner reads it from the line's front.
        if (line.actions.size() > 1)
            for (const script::Action &action : line.actions)
                FUZZ_CHECK(script::isinput(action), "a dump among input (line %d)", line.number);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    script::Parsed withMouse = script::parse(text, true);
    script::Parsed without = script::parse(text, false);
    checkparsed(withMouse, text, true);
    checkparsed(without, text, false);
    // Taking the mouse away can only add errors.
    FUZZ_CHECK(without.errors.size() >= withMouse.errors.size(), "fewer errors without a mouse");
    return 0;
}
