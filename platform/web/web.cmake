# The web build (emcmake): the colour build for a browser, in the build
# folder as index.html, index.js, index.wasm and index.data (the picture
# set, built beforehand by a native build: KARTH_WEB_PICTURES is its folder,
# KARTH_WEB_I4N its picture tool, which draws the icons), with the page's
# style, manifest, icons, service worker and guide beside them.
set(KARTH_WEB_PICTURES "" CACHE PATH "Folder of the built picture set (*.i4n)")
set(KARTH_WEB_I4N "" CACHE FILEPATH "The native build's dungeon_i4n")
if(NOT KARTH_WEB_PICTURES OR NOT KARTH_WEB_I4N)
  message(FATAL_ERROR "the web build needs -DKARTH_WEB_PICTURES=<native build>/pictures -DKARTH_WEB_I4N=<native build>/dungeon_i4n")
endif()
find_program(KARTH_WEB_NODE NAMES node nodejs REQUIRED)

# The tab's icon and the phone's, the game's dragon as the desktop's.
set(KARTH_WEB_ICONS)
foreach(size 32 192 512)
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${KARTH_WEB_I4N} icon ${KARTH_WEB_PICTURES}/dragon.i4n ${size} ${icon}
    DEPENDS ${KARTH_WEB_PICTURES}/dragon.i4n VERBATIM)
  list(APPEND KARTH_WEB_ICONS ${icon})
endforeach()
add_custom_target(web_icons DEPENDS ${KARTH_WEB_ICONS})

file(GLOB KARTH_WEB_SOURCES CONFIGURE_DEPENDS platform/realtime/*.cpp platform/web/*.cpp)
# The page and the pictures are packed at the link, and the page's other
# files beside it after the link: a change to any links again.
file(GLOB KARTH_WEB_PICTURE_FILES ${KARTH_WEB_PICTURES}/*.i4n)
set(web ${CMAKE_SOURCE_DIR}/platform/web)
set(KARTH_WEB_PAGE ${web}/shell.html ${web}/page.js ${web}/recordings.js ${web}/reader.js ${web}/offline.js
  ${web}/page.css ${web}/manifest.webmanifest ${web}/service_worker.js ${web}/pack.mjs ${KARTH_WEB_ICONS}
  ${CMAKE_BINARY_DIR}/playing.html ${KARTH_WEB_PICTURE_FILES})
add_executable(dungeon_web programs/dungeon_web.cpp ${KARTH_WEB_SOURCES})
target_link_libraries(dungeon_web PRIVATE karth_host)
add_dependencies(dungeon_web web_icons guide_page)
set_target_properties(dungeon_web PROPERTIES OUTPUT_NAME index SUFFIX .html LINK_DEPENDS "${KARTH_WEB_PAGE}")
# Small on the wire: the game's code optimized for size across its
# libraries, and the smaller allocator.
foreach(target karth_core karth_host dungeon_web)
  target_compile_options(${target} PRIVATE -Oz -flto)
endforeach()
# The game's waits block: Asyncify unwinds them to the browser and back.
# It readies every function that calls through a pointer to be unwound; the
# C++ library's streams and the C library's formatting never reach the
# game's waits, and left as they are the code is a fifth smaller.
set(KARTH_ASYNCIFY_REMOVE "std::__2::*" "virtual.thunk.to.std::__2::*" "void.std::__2::*" "byn$mgfn-shared$std::__2::*"
  "__cxxabiv1::*" vsnprintf snprintf printf_core out __toread __shgetc vsscanf sscanf)
list(JOIN KARTH_ASYNCIFY_REMOVE "\n" remove)
file(WRITE ${CMAKE_BINARY_DIR}/asyncify_remove.txt "${remove}\n")
# The page is not minified (Debian's emscripten calls its minifier wrongly).
target_link_options(dungeon_web PRIVATE -Oz -flto -sMALLOC=emmalloc
  -sASYNCIFY -sASYNCIFY_IMPORTS=[page_sleep,page_fetch_file] -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_remove.txt
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString]
  --shell-file ${web}/shell.html
  "SHELL:--pre-js ${web}/reader.js" "SHELL:--pre-js ${web}/recordings.js" "SHELL:--pre-js ${web}/page.js"
  "SHELL:--pre-js ${web}/offline.js"
  --preload-file ${KARTH_WEB_PICTURES}@/pictures)
add_custom_command(TARGET dungeon_web POST_BUILD
  COMMAND ${KARTH_WEB_NODE} ${web}/pack.mjs ${web} ${CMAKE_BINARY_DIR} VERBATIM)
