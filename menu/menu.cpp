/*
 * Runs the command menu as a loop: a key or click picks a letter, the letter is looked up in a
 * table, and the command found there runs. Each command's result decides whether the loop goes on.
 * Esc ends it too, and the caller gets back either its own mode or the quit mode.
 */
#include "menu/menu.h"

#include "core/messages.h"
#include "input/zones.h"
#include "menu/confirm.h"
#include "menu/files.h"
#include "widgets/menubar.h"
#include "region/textentry.h"
#include "platform/pc98.h"
#include "region/region.h"
#include "sheet/undo.h"

namespace {

const char *const MENU_LABELS[8] = {
    MSG_MENU_LOAD,  MSG_MENU_SAVE, MSG_MENU_MOVE, MSG_MENU_CUT,
    MSG_MENU_PASTE, MSG_MENU_UNDO, MSG_MENU_TEXT, MSG_MENU_QUIT,
};

// A command that works on the Sheet and leaves the menu open.
template <void (*command)()>
MenuResult staying() {
    command();
    return MENU_STAY;
}

MenuResult menuquit() {
    // Unsaved changes are asked about only here; answering N keeps the menu open.
    if (ed.modified != 1) return MENU_QUIT;
    return askdiscard(DISCARD_BEFORE_QUIT) == ANSWER_YES ? MENU_QUIT : MENU_STAY;
}

struct MenuCommand {
    std::uint8_t key;
    MenuResult (*run)();
};

const MenuCommand MENU_COMMANDS[] = {
    {'R', staying<cmdload>},  {'S', staying<cmdsave>}, {'M', staying<cmdmove>},  {'C', staying<cmdcut>},
    {'P', staying<cmdpaste>}, {'U', staying<undo>},    {'G', staying<textmenu>}, {'Q', menuquit},
};

// Null for a letter without a command; the loop then waits again, the bar untouched.
const MenuCommand *findcommand(std::uint8_t key) {
    for (const MenuCommand &command : MENU_COMMANDS)
        if (command.key == key) return &command;
    return nullptr;
}

}  // namespace

EditorMode cmdmenu(EditorMode mode) {
    // The highlight stays on the item last chosen while the menu is open.
    std::int16_t selection = 1;
    menubar(MENU_LABELS);
    MenuResult result = MENU_STAY;
    while (result == MENU_STAY) {
        menukeys(MENU_LABELS);
        // Keys typed while the last command ran must not choose the next one.
        if (dos_keywaiting()) dos_flushkeys();
        std::uint8_t key = choosezone(selection, menuZones);
        if (key == KEY_ESC) {
            result = MENU_LEAVE;
            continue;
        }
        const MenuCommand *command = findcommand(key);
        if (!command) continue;
        result = command->run();
        if (result != MENU_QUIT) menubar(MENU_LABELS);
    }
    menuclose();
    // MODE_QUIT differs from the caller's mode, which ends the loops of dotmode and linemode.
    return result == MENU_QUIT ? MODE_QUIT : mode;
}
