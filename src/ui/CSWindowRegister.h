#pragma once
// Registers every window class of the game with the window manager; defined with the screens
// (ui/windows), which the window manager does not include.

class CSWindowRegister {
public:
    static void Register();
};
