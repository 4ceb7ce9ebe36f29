# Runs `EXE --headless --autoplay DROPS --seed SEED` in a fresh DATA_DIR and checks its summary line
# and its error lines. With DUMP set, the game also writes its state there at exit.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
if(NOT DEFINED MIN_ROOMS)
  message(FATAL_ERROR "CheckAutoplay: MIN_ROOMS is not set")
endif()
set(dump_args "")
if(DEFINED DUMP)
  set(dump_args --dump ${DUMP})
endif()
autoplay_run(out ARGS ${dump_args})

string(REGEX MATCH "autoplay: done: ([0-9]+) drops, [^\n]* rooms opened ([0-9]+), game overs ([0-9]+)" summary "${out}")
if(NOT summary)
  message(FATAL_ERROR "no summary line in the output:\n${out}")
endif()
set(drops ${CMAKE_MATCH_1})
set(rooms ${CMAKE_MATCH_2})
if(NOT drops EQUAL DROPS)
  message(FATAL_ERROR "played ${drops} drops instead of ${DROPS}: ${summary}")
endif()
if(rooms LESS MIN_ROOMS)
  message(FATAL_ERROR "opened ${rooms} rooms, expected at least ${MIN_ROOMS}: ${summary}")
endif()
# The bot takes boosters and charges drops as a player would.
if(NOT out MATCHES "autoplay: done: [^\n]* boosters used: ([0-9]+) random balls, ([0-9]+) magnets [^\n]*, ([0-9]+) charged drops")
  message(FATAL_ERROR "no booster count in the summary:\n${out}")
endif()
if(CMAKE_MATCH_1 EQUAL 0 OR CMAKE_MATCH_2 EQUAL 0 OR CMAKE_MATCH_3 EQUAL 0)
  message(FATAL_ERROR "the bot took no random ball, magnet or charged drop: ${summary}")
endif()

# Beside the start-up's, the game's rules log these at error level.
autoplay_check_error_lines("${out}" PATTERNS ${AUTOPLAY_STARTUP_ERRORS}
    "^game over$"
    "^窗口类没有注册:"
    "^加载 cs win:"
    "^om 插屏没有准备好$"
    "^om 激励视频没有准备好$")
message(STATUS "${summary}")
