// The command menu and its bar.
#pragma once
#include "core/state.h"

// What a menu command tells the menu's loop.
enum MenuResult : int {
    MENU_STAY = 0,   // the menu stays open, its bar drawn again
    MENU_LEAVE = 1,  // the user left the menu; the mode goes on
    MENU_QUIT = 9,   // the user quits the editor
};

// Runs the menu; MODE_QUIT when the user quits, otherwise `mode`.
EditorMode cmdmenu(EditorMode mode);
