# The sources a build's digest is made of: the game, the console, and the
# host kit with the clocks of the real and the headless hosts.
function(karth_digest_sources root out)
  # A build checks the globs again at every build; the script has no build.
  set(again CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(again "")
  endif()
  file(GLOB_RECURSE found RELATIVE ${root} ${again}
    ${root}/game/*.cpp ${root}/game/*.h ${root}/dungeon/*.cpp ${root}/dungeon/*.h ${root}/combat/*.cpp
    ${root}/combat/*.h ${root}/spells/*.cpp ${root}/spells/*.h ${root}/console/*.cpp ${root}/console/*.h)
  file(GLOB kit RELATIVE ${root} ${again} ${root}/platform/*.cpp ${root}/platform/*.h
    ${root}/platform/realtime/*.cpp ${root}/platform/realtime/*.h ${root}/platform/headless/headless.*)
  list(APPEND found ${kit})
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
