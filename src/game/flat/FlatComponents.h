#pragma once
// Makes the flat mode's component types known to templates and scene files.
void RegisterFlatComponents();
