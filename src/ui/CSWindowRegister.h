#pragma once
// Registers every window class of the game with the window manager.

class CSWindowRegister {
public:
    static void Register();
};
