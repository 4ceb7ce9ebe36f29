# MODE=install: `cmake --install BUILD --prefix /usr` with DESTDIR=WORK/root.
# MODE=package: `cpack -G DEB` of BUILD, its control fields read, its files unpacked into WORK/root.
# Either way the tree must hold what a desktop needs, and the installed game must play a few drops
# headless from its own content.
foreach(var BUILD SOURCE MODE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckInstall: ${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line} exited with ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

# The installed content is both roots in one folder: no file may be in both.
file(GLOB_RECURSE committed RELATIVE ${SOURCE}/content ${SOURCE}/content/*)
file(GLOB_RECURSE generated RELATIVE ${BUILD}/content ${BUILD}/content/*)
set(both "")
foreach(file IN LISTS committed)
  list(FIND generated ${file} at)
  if(at GREATER -1)
    list(APPEND both ${file})
  endif()
endforeach()
if(both)
  message(FATAL_ERROR "committed and generated content share these files, one would hide the other: ${both}")
endif()

set(root ${WORK}/root)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${root})
if(MODE STREQUAL "install")
  run(${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
else()
  run(${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK})
  file(GLOB debs ${WORK}/dropmerge_*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one dropmerge_*.deb in ${WORK}, found: ${debs}")
  endif()
  run(dpkg-deb --field ${debs} Package Section Depends)
  foreach(want "Package: dropmerge" "Section: games" "libsdl2-2.0-0" "libsdl2-mixer-2.0-0" "libbullet"
          "libepoxy0" "fonts-dejavu-core")
    string(FIND "${out}" "${want}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the package's control fields lack '${want}':\n${out}")
    endif()
  endforeach()
  run(dpkg-deb --extract ${debs} ${root})
endif()

foreach(file bin/dropmerge share/dropmerge/Data/data share/dropmerge/Scenes/Main.json
        share/dropmerge/Audio/bgm.wav share/dropmerge/Audio/bgm.json share/applications/dropmerge.desktop
        share/icons/hicolor/48x48/apps/dropmerge.png share/icons/hicolor/256x256/apps/dropmerge.png
        share/man/man6/dropmerge.6.gz)
  if(NOT EXISTS ${root}/usr/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()
if(EXISTS ${root}/usr/share/dropmerge/painted.txt)
  message(FATAL_ERROR "the build's own record painted.txt was installed")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing: install desktop-file-utils (make deps)")
endif()
run(${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/dropmerge.desktop)

# The installed copy plays from the content beside it, not from the build tree. Its console has
# the bot's progress and no info lines; its log file has every line, with the time.
run(${root}/usr/bin/dropmerge --headless --autoplay 10 --seed 5 --data-dir ${WORK}/data)
if(NOT out MATCHES "autoplay: done: 10 drops")
  message(FATAL_ERROR "the installed game did not finish its drops:\n${out}")
endif()
if(out MATCHES "\\[I\\] ")
  message(FATAL_ERROR "info lines on the console without --verbose:\n${out}")
endif()
file(READ ${WORK}/data/log.txt log)
if(NOT log MATCHES "[0-9:.]+ \\[I\\] dropmerge [^\n]* content ${root}/usr/share/dropmerge\n")
  message(FATAL_ERROR "the installed game did not read its content from ${root}/usr/share/dropmerge:\n${log}")
endif()
message(STATUS "installed into ${root}; the game played from there")
