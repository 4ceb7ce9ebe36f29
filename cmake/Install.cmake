# Installing the game: the program in bin/, its content (committed and generated) in
# share/dropmerge/, a desktop entry, icons and a man page in the freedesktop places.
# `cpack -G DEB` (make package) turns the same tree into a .deb.
include(GNUInstallDirs)

set(DM_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/dropmerge)
# The game finds its content from its own executable, so the prefix can be anything.
file(RELATIVE_PATH DM_INSTALLED_CONTENT /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${DM_INSTALL_CONTENT_DIR})
target_compile_definitions(engine_resources PRIVATE DM_INSTALLED_CONTENT="${DM_INSTALLED_CONTENT}")

install(TARGETS dropmerge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${DM_CONTENT_SOURCE_DIR}/ DESTINATION ${DM_INSTALL_CONTENT_DIR})
install(DIRECTORY ${DM_CONTENT_BUILD_DIR}/ DESTINATION ${DM_INSTALL_CONTENT_DIR}
        PATTERN painted.txt EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/dropmerge.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The sizes the painter paints the game's icon at (tools/painter/AppIcon.cpp).
set(DM_APP_ICON_SIZES 32 48 64 128 256)
foreach(size ${DM_APP_ICON_SIZES})
  install(FILES ${DM_CONTENT_BUILD_DIR}/Icons/dropmerge_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME dropmerge.png)
endforeach()

# Debian wants man pages compressed, without a time stamp in the archive.
configure_file(${CMAKE_SOURCE_DIR}/packaging/dropmerge.6.in ${CMAKE_BINARY_DIR}/packaging/dropmerge.6 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/dropmerge.6.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/dropmerge.6
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/dropmerge.6)
add_custom_target(man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/dropmerge.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/dropmerge.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME dropmerge)
set(CPACK_PACKAGE_VENDOR "Drop & Merge 3D")
set(CPACK_PACKAGE_CONTACT "Drop & Merge 3D developers <dropmerge@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: drop numbered balls and merge equal ones")
set(CPACK_PACKAGE_DESCRIPTION "Drag a numbered ball sideways, let go, and it falls under 3D physics; \
two equal balls that touch merge into one of the doubled value. The field is a stack of rooms that \
open as the values grow, with score, coins, boosters, a shop, a lucky wheel and daily rewards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links (SDL2, SDL2_mixer, Bullet, Box2D, epoxy, ...) become the
# package's dependencies, read from the binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
