/*
 * Copies the used lines from the model's buffer into one string.
 */
#include "sheet/sheetfile.h"

#include "core/state.h"
#include "sheet/sheetmodel.h"

const char *sheetfileline(int line) { return reinterpret_cast<const char *>(sheetlinebytes(line)); }

std::string sheetfileform() {
    std::string form;
    for (int line = 0; line < ed.sheetUsedLines; line++) {
        // The length is explicit because Sheet lines lie back to back with no terminator.
        form.append(sheetfileline(line), ed.sheetWidth);
        form.append("\r\n");
    }
    return form;
}
