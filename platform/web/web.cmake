# The web build (emcmake): the colour build for a browser, in the build
# folder as index.html, index.js, index.wasm and index.data (the picture
# set, built beforehand by a native build: KARTH_WEB_PICTURES is its folder).
set(KARTH_WEB_PICTURES "" CACHE PATH "Folder of the built picture set (*.i4n)")
if(NOT KARTH_WEB_PICTURES)
  message(FATAL_ERROR "the web build needs -DKARTH_WEB_PICTURES=<native build>/pictures")
endif()

file(GLOB KARTH_WEB_SOURCES CONFIGURE_DEPENDS platform/realtime/*.cpp platform/web/*.cpp)
# The page and the pictures are packed at the link: a change to any links again.
file(GLOB KARTH_WEB_PICTURE_FILES ${KARTH_WEB_PICTURES}/*.i4n)
set(KARTH_WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web/shell.html ${CMAKE_SOURCE_DIR}/platform/web/recordings.js
  ${CMAKE_SOURCE_DIR}/platform/web/page.js
  ${KARTH_WEB_PICTURE_FILES})
add_executable(dungeon_web programs/dungeon_web.cpp ${KARTH_WEB_SOURCES})
target_link_libraries(dungeon_web PRIVATE karth_host)
set_target_properties(dungeon_web PROPERTIES OUTPUT_NAME index SUFFIX .html LINK_DEPENDS "${KARTH_WEB_PAGE}")
# The game's waits block: Asyncify unwinds them to the browser and back.
# The page is not minified (Debian's emscripten calls its minifier wrongly).
target_link_options(dungeon_web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[page_sleep,page_fetch_file] -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString]
  --shell-file ${CMAKE_SOURCE_DIR}/platform/web/shell.html
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/recordings.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/page.js"
  --preload-file ${KARTH_WEB_PICTURES}@/pictures)
# The player's guide, which the page links to, beside it.
add_custom_command(TARGET dungeon_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/docs/playing.md ${CMAKE_BINARY_DIR}/playing.md)
