# The web back end, the only one of the page. It takes host keys through the window's tables.
# (CMakeLists.txt beside this links the programs into the page.)
if(NOT EMSCRIPTEN)
  return()
endif()
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
rudatype_backend(web SOURCES ${web_sources} ${CMAKE_CURRENT_LIST_DIR}/../window/window_keys.cpp)
