# The WebAssembly build (under emcmake): the platform with the web back end in place of the
# headless, terminal and window ones, the screen library and the programs, each program one
# module of the page, and the page's own files, all in RUDATYPE_WEB_OUTPUT. The build-time tools
# are a native build's (RUDATYPE_HOST_TOOLS); clang holds the literals in code page 932 through
# the rewritten sources of cmake/rudatype.cmake.
set(RUDATYPE_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web CACHE PATH "The folder the page is built into")
if(NOT RUDATYPE_HOST_TOOLS)
  message(FATAL_ERROR "The web build runs the tools of a native build: give RUDATYPE_HOST_TOOLS")
endif()

add_compile_options(-Wall -Wextra -Wshadow -finput-charset=UTF-8)
# One build, Release at -O2: small and fast enough, and its link is quicker than -O3's.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# emscripten's JavaScript optimiser needs Debian's acorn, which a node from elsewhere does not
# find by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Every program module goes straight into the page's folder.
set(RUDATYPE_BIN_DIR ${RUDATYPE_WEB_OUTPUT})
include(cmake/system_folders.cmake)
add_subdirectory(platform/web)
