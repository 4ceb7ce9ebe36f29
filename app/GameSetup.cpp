#include "GameSetup.h"

#include "framework/ComponentTypes.h"

void RegisterGame(const CommandLine& cl) { RegisterAllComponents(); }

void FinishGame(const CommandLine& cl) {}
