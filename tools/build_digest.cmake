# The digest of the sources the game's logic is built from, as recordings
# name their build: the same sources, whatever the compiler's options, play
# the same game.
#   cmake -DROOT=<source tree> -DOUT=<header> -P tools/build_digest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/build_digest_sources.cmake)
karth_digest_sources(${ROOT} files)
set(all "")
foreach(file ${files})
  file(SHA256 ${ROOT}/${file} hash)
  string(APPEND all "${file} ${hash}\n")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 digest)
set(text "#define KARTH_BUILD_DIGEST \"${digest}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
