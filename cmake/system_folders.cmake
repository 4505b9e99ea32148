# The folders of the system, in the order their targets need one another: the build-time tools,
# the platform, the screen library, the history, then the programs, each program added to the target
# `programs`. The native build (CMakeLists.txt) and the web build (platform/web/web_build.cmake)
# both take them from here, so that a folder added once is built for both. RUDATYPE_BIN_DIR, the
# folder the programs go into, is set before.
add_custom_target(programs)

include(${CMAKE_CURRENT_LIST_DIR}/rudatype.cmake)
add_subdirectory(tools)
add_subdirectory(platform)
add_subdirectory(screen)
add_subdirectory(history)
add_subdirectory(drill)
add_subdirectory(menu)
add_subdirectory(romaji)
add_subdirectory(rireki)
add_subdirectory(class)
