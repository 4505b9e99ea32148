# The web back end, the only one of the page.
# (CMakeLists.txt beside this links the programs into the page.)
if(NOT EMSCRIPTEN)
  return()
endif()
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
rudatype_backend(web SOURCES ${web_sources})
