# Runs `EXE --headless --scene Flat --autoplay DROPS --seed SEED` in a fresh DATA_DIR and checks its
# summary line and its error lines.
foreach(var EXE DROPS SEED DATA_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckFlatAutoplay: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
execute_process(COMMAND ${EXE} --headless --scene Flat --autoplay ${DROPS} --seed ${SEED} --data-dir ${DATA_DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dropmerge exited with ${rc}\n${out}\n${err}")
endif()

string(REGEX MATCH "flat autoplay: done: ([0-9]+) drops, [0-9]+ refused, ([0-9]+) merges, ([0-9]+) spikes[^\n]*" summary "${out}")
if(NOT summary)
  message(FATAL_ERROR "no summary line in the output:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL DROPS OR CMAKE_MATCH_2 LESS 1 OR CMAKE_MATCH_3 LESS 1)
  message(FATAL_ERROR "expected ${DROPS} drops with merges and spikes: ${summary}")
endif()

# The error lines the game writes on purpose: the start-up's, and the spike naming every collider it
# reaches (the ball parts and the walls).
set(expected
    "^EditorAdManager init"
    "^(Ball50AdProbability|PlayerLevelUpAdProbability|CancelClearProbability|LuckyNoThanksProbability)  -?[0-9]+$"
    "^(body|left|right|floor|ceiling)$")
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
