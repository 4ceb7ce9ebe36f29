# Runs `EXE --headless --autoplay DROPS --seed SEED` in a fresh DATA_DIR and checks its summary line
# and its error lines. With DUMP set, the game also writes its state there at exit.
foreach(var EXE DROPS SEED MIN_ROOMS DATA_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckAutoplay: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
set(dump_args "")
if(DEFINED DUMP)
  set(dump_args --dump ${DUMP})
endif()
execute_process(COMMAND ${EXE} --headless --autoplay ${DROPS} --seed ${SEED} --data-dir ${DATA_DIR} ${dump_args}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dropmerge exited with ${rc}\n${out}\n${err}")
endif()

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

# The error lines the game writes on purpose: its rules log these at error level.
set(expected
    "^game over$"
    "^窗口类没有注册:"
    "^加载 cs win:"
    "^EditorAdManager init"
    "^om 插屏没有准备好$"
    "^om 激励视频没有准备好$"
    "^(Ball50AdProbability|PlayerLevelUpAdProbability|CancelClearProbability|LuckyNoThanksProbability)  -?[0-9]+$")
string(REPLACE "\n" ";" lines "${out}\n${err}")
set(unexpected "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^\\[E\\] (.*)$")
    continue()
  endif()
  set(text "${CMAKE_MATCH_1}")
  set(known FALSE)
  foreach(pattern IN LISTS expected)
    if(text MATCHES "${pattern}")
      set(known TRUE)
      break()
    endif()
  endforeach()
  if(NOT known)
    string(APPEND unexpected "  ${line}\n")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "unexpected error lines:\n${unexpected}")
endif()
message(STATUS "${summary}")
