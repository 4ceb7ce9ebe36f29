#pragma once
// Small helpers shared by the screens.
#include <string>

class Utiles {
public:
    // An information line with the platform's tag in front.
    static void Log(const std::string& line);
};
