#pragma once
// What the windows show, for the state dump: each live window shown or hidden, the selected page of
// every controller and every text with where it is on the screen.
#include "engine/core/Json.h"

// {"MainWindow": {"state": "shown", "controllers": {"guide": "play", "randomBtn/status": "normal"},
//  "texts": {"scoreTxt": {"text": "SCORE 12", "visible": true, "rect": [x, y, w, h]}}}}; paths are
// below the window's content, rects in screen pixels from the top-left.
engine::Json DumpWindows();
