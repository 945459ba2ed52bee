#include "core/rescue.h"

#include "core/state.h"
#include "platform/pc98.h"

std::string sheetfileform()
{
    std::string form;
    for (int line = 0; line < ed.sheetUsedLines; line++) {
        form.append(reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth), ed.sheetWidth);
        form.append("\r\n");
    }
    return form;
}

void registerrescue()
{
    machine().rescue = []() -> std::optional<Machine::Rescue> {
        if (ed.sheet == nullptr || ed.modified != 1)
            return std::nullopt;
        return Machine::Rescue{ed.fileName, sheetfileform()};
    };
}
