# The player's guide as a web page, playing.html in the build folder beside
# its picture: made from docs/playing.md by cmark-gfm (CommonMark, with the
# tables the guide uses) when it is there. The web build and the package
# need it; a build only to play goes without.
find_program(KARTH_CMARK cmark-gfm)
if(KARTH_CMARK)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/playing.html ${CMAKE_BINARY_DIR}/playing_colour.png
    COMMAND ${CMAKE_COMMAND} -DCMARK=${KARTH_CMARK} -DSOURCE=${CMAKE_SOURCE_DIR}/docs
      -DOUT=${CMAKE_BINARY_DIR}/playing.html -P ${CMAKE_SOURCE_DIR}/docs/guide_page.cmake
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/docs/playing_colour.png ${CMAKE_BINARY_DIR}/playing_colour.png
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/playing.md ${CMAKE_SOURCE_DIR}/docs/playing.html.in
      ${CMAKE_SOURCE_DIR}/docs/guide_page.cmake ${CMAKE_SOURCE_DIR}/docs/playing_colour.png VERBATIM)
  add_custom_target(guide_page ALL DEPENDS ${CMAKE_BINARY_DIR}/playing.html)
elseif(EMSCRIPTEN)
  message(FATAL_ERROR "the web build needs cmark-gfm for the player's guide")
else()
  message(STATUS "No cmark-gfm: the guide is not made a web page")
endif()
