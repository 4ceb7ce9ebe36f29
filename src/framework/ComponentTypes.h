#pragma once
// Registers every component type, engine and game, under the names templates and scenes use.
void RegisterAllComponents();
