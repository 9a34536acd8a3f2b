# Installing into a prefix: the programs and the start-up script, the picture
# set, the desktop entry and its icon, the manual pages and the player's guide; and
# the Debian package of all that (tools/package.sh).

# The start-up script lies beside the builds, in the build tree as installed.
configure_file(${CMAKE_SOURCE_DIR}/programs/karthmoor.in ${CMAKE_BINARY_DIR}/karthmoor @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual pages: the games' pages share how to play, the files and the
# signals.
set(KARTH_MAN_SOURCE ${CMAKE_SOURCE_DIR}/programs/man)
file(READ ${KARTH_MAN_SOURCE}/play.part KARTH_MAN_PLAY)
file(READ ${KARTH_MAN_SOURCE}/signals.part KARTH_MAN_SIGNALS)
string(STRIP "${KARTH_MAN_PLAY}" KARTH_MAN_PLAY)
string(STRIP "${KARTH_MAN_SIGNALS}" KARTH_MAN_SIGNALS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KARTH_MAN_SOURCE}/play.part ${KARTH_MAN_SOURCE}/signals.part)

# gzip -n keeps the packed files the same from build to build.
function(karth_gzip source packed)
  add_custom_command(OUTPUT ${packed}
    COMMAND sh -c "gzip -9n -c \"$0\" >\"$1\"" ${source} ${packed}
    DEPENDS ${source} VERBATIM)
endfunction()

set(KARTH_MAN_PAGES)
foreach(page karthmoor dungeon_bw dungeon_col vidmode)
  configure_file(${KARTH_MAN_SOURCE}/${page}.6.in ${CMAKE_BINARY_DIR}/man/${page}.6 @ONLY)
  karth_gzip(${CMAKE_BINARY_DIR}/man/${page}.6 ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
  list(APPEND KARTH_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
endforeach()
karth_gzip(${CMAKE_SOURCE_DIR}/programs/changelog ${CMAKE_BINARY_DIR}/changelog.gz)

# The desktop's icon is the game's own dragon, at the theme's usual sizes.
set(KARTH_ICON_SIZES 48 64 128 256)
set(KARTH_ICONS)
foreach(size ${KARTH_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/karthmoor.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND dungeon_i4n icon ${CMAKE_BINARY_DIR}/pictures/dragon.i4n ${size} ${icon}
    DEPENDS dungeon_i4n ${CMAKE_BINARY_DIR}/pictures/dragon.i4n VERBATIM)
  list(APPEND KARTH_ICONS ${icon})
endforeach()
add_custom_target(install_files ALL DEPENDS ${KARTH_MAN_PAGES} ${CMAKE_BINARY_DIR}/changelog.gz ${KARTH_ICONS})

install(TARGETS dungeon_bw dungeon_col vidmode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/karthmoor DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KARTH_PICTURE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/karthmoor/pictures)
install(FILES ${CMAKE_SOURCE_DIR}/programs/karthmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${KARTH_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/karthmoor.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KARTH_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# For players, the guide and its picture; the README is for those who build the game.
install(FILES ${CMAKE_SOURCE_DIR}/docs/playing.md ${CMAKE_SOURCE_DIR}/docs/playing_colour.png
  ${CMAKE_SOURCE_DIR}/programs/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET guide_page)
  install(FILES ${CMAKE_BINARY_DIR}/playing.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The Debian package: its library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karthmoor)
set(CPACK_PACKAGE_VENDOR "The Karthmoor developers")
set(CPACK_PACKAGE_CONTACT "Karthmoor developers <karthmoor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player dungeon adventure, in a terminal or a window")
set(CPACK_PACKAGE_DESCRIPTION "Roll a character, name it and go down into the dungeon of Karthmoor:
fifty levels of a fixed maze of 200 by 200 places. Meet monsters, cast
spells from a book of thirty-six, find treasure, and climb back to the inn
in the town above to cash in your gold and store your character.
The colour build plays in a window with animated pictures, the monochrome
build in a terminal; the karthmoor command starts the one that fits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
