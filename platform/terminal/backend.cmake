# The terminal back end, in every native build; zlib packs its kitty images.
if(EMSCRIPTEN)
  return()
endif()
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET GLOBAL zlib)
target_link_libraries(rudatype_platform PRIVATE PkgConfig::ZLIB)
file(GLOB terminal_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
rudatype_backend(terminal SOURCES ${terminal_sources})
