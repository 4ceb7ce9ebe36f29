#pragma once
// A number written as decimal text with a letter unit (each unit a power of 1000): "1.5" + "k".
#include <string>

class NumberUnitPair {
public:
    std::string num;
    std::string unit;

    std::string ToString() const { return num + unit; }
};
