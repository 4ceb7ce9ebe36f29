#pragma once
// Where a window's content comes from: a component of a UI package.
#include <string>

struct PackageComNamePair {
    std::string package;
    std::string comName;
};
