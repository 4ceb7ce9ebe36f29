# Runs the include-rule check on a tree that breaks its rules and expects it to name each break.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with forbidden includes:\n${out}")
endif()
foreach(expected
    "engine/core/Body.h: `engine/core` may not include the bullet header <btBulletDynamicsCommon.h>"
    "src/data/Record.h: `src/data` may not include \"game/Level.h\" (`src/game`)"
    "2 include(s) break the rules")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report\n  ${expected}\nit said:\n${out}")
  endif()
endforeach()
