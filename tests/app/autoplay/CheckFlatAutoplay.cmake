# Runs `EXE --headless --scene Flat --autoplay DROPS --seed SEED` in a fresh DATA_DIR and checks its
# summary line and its error lines.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
autoplay_run(out ARGS --scene Flat)

string(REGEX MATCH "flat autoplay: done: ([0-9]+) drops, [0-9]+ refused, ([0-9]+) merges, ([0-9]+) spikes[^\n]*" summary "${out}")
if(NOT summary)
  message(FATAL_ERROR "no summary line in the output:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL DROPS OR CMAKE_MATCH_2 LESS 1 OR CMAKE_MATCH_3 LESS 1)
  message(FATAL_ERROR "expected ${DROPS} drops with merges and spikes: ${summary}")
endif()

# Beside the start-up's, the spike names every collider it reaches (the ball parts and the walls).
autoplay_check_error_lines("${out}" PATTERNS ${AUTOPLAY_STARTUP_ERRORS} "^(body|left|right|floor|ceiling)$")
message(STATUS "${summary}")
