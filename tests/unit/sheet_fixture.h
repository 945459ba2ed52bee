// Sheet tests: raw Sheet lines as loading leaves them, and the screen rows read
// back as Shift-JIS with the colour of each cell.
#pragma once
#include "editor_fixture.h"

#include "platform/charset.h"
#include "screen/cells.h"
#include "sheet/sheet.h"

#include <cstring>
#include <string>
#include <vector>

namespace sheettest {

using Bytes = std::string;  // Shift-JIS bytes

const Bytes A = "\x82\xA0";        // あ
const Bytes I = "\x82\xA2";        // い
const Bytes U = "\x82\xA4";        // う
const Bytes SMALL_A = "\x82\x9F";  // ぁ: its second byte lies in the lead range

constexpr std::uint8_t NEW_ATTR = 0x41;
constexpr std::uint8_t OLD_ATTR = 0x05;

inline const std::uint8_t *bytesof(const Bytes &b) { return reinterpret_cast<const std::uint8_t *>(b.data()); }

class SheetTest : public EditorTest {
protected:
    void usewidth(int width) {
        ed.sheetWidth = static_cast<std::int16_t>(width);
        setsheetsizes();
    }

    // Stores raw bytes at the start of a line, as loading a file does.
    void setline(int line, const Bytes &bytes, int column = 0) {
        std::memcpy(ed.sheet + line * ed.sheetWidth + column, bytes.data(), bytes.size());
    }
    Bytes padded(const Bytes &bytes) const { return bytes + Bytes(ed.sheetWidth - bytes.size(), ' '); }

    Bytes shownline(int y) const { return sjisRow(y, 0, ed.sheetWidth - 1); }

    // Per column: 'o' untouched, 't' redrawn in the text colour, 'n' the new
    // character's colour.
    std::string attrmask(int y, int columns) const {
        std::string mask;
        for (int x = 0; x < columns; x++) {
            std::uint8_t a = attr(x, y);
            mask += a == OLD_ATTR ? 'o' : a == ed.attrText ? 't' : a == NEW_ATTR ? 'n' : '?';
        }
        return mask;
    }

    // Draws the rows from the Sheet and marks every cell as old.
    void showrows(int first, int last) {
        redrawrows(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
        markrect(0, first, 79, last, OLD_ATTR);
    }

    struct Snapshot {
        std::vector<std::uint8_t> codes, attrs;
    };
    Snapshot screenrow(int y) const {
        int o = TextScreen::offset(0, y);
        return {{machine.text.codes + o, machine.text.codes + o + 160},
                {machine.text.attrs + o, machine.text.attrs + o + 160}};
    }
    bool samerow(int y, const Snapshot &s) const {
        Snapshot now = screenrow(y);
        return now.codes == s.codes && now.attrs == s.attrs;
    }
};

}  // namespace sheettest
