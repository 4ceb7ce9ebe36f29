# What both autoplay checks share: the run itself and the check of its error lines.

# Runs `EXE --headless --autoplay DROPS --seed SEED` with ARGS in a fresh DATA_DIR; sets OUT to its
# output (stdout, then stderr) and stops on a failing exit.
function(autoplay_run out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ARGS")
  foreach(var EXE DROPS SEED DATA_DIR)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "autoplay check: ${var} is not set")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${DATA_DIR})
  file(MAKE_DIRECTORY ${DATA_DIR})
  execute_process(COMMAND ${EXE} --headless ${arg_ARGS} --autoplay ${DROPS} --seed ${SEED} --data-dir ${DATA_DIR}
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dropmerge exited with ${rc}\n${stdout}\n${stderr}")
  endif()
  set(${out} "${stdout}\n${stderr}" PARENT_SCOPE)
endfunction()

# Stops when TEXT holds an error line ("[E] …") that matches none of the PATTERNS: the game logs some
# at error level on purpose, anything else is a fault.
function(autoplay_check_error_lines text)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PATTERNS")
  string(REPLACE "\n" ";" lines "${text}")
  set(unexpected "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^\\[E\\] (.*)$")
      continue()
    endif()
    set(error "${CMAKE_MATCH_1}")
    set(known FALSE)
    foreach(pattern IN LISTS arg_PATTERNS)
      if(error MATCHES "${pattern}")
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
endfunction()

# The start-up's own error lines, in either mode.
set(AUTOPLAY_STARTUP_ERRORS
    "^EditorAdManager init"
    "^(Ball50AdProbability|PlayerLevelUpAdProbability|CancelClearProbability|LuckyNoThanksProbability)  -?[0-9]+$")
