# The headless back end: key scripts and snapshots, in every native build.
if(EMSCRIPTEN)
  return()
endif()
file(GLOB headless_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
rudatype_backend(headless SOURCES ${headless_sources})
