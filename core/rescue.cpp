/*
 * Installs a callback that reads the editor state when the machine calls it, not at registration.
 */
#include "core/rescue.h"

#include "core/state.h"
#include "platform/pc98.h"
#include "sheet/sheetfile.h"

void registerrescue()
{
    machine().rescue = []() -> std::optional<Machine::Rescue> {
        if (ed.sheet == nullptr || ed.modified != 1)
            return std::nullopt;
        return Machine::Rescue{ed.fileName, sheetfileform()};
    };
}
