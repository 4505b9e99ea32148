# The page built beside the native programs: a second CMake tree under emscripten
# (build/emscripten), whose output is the static folder build/web. It runs the native build's
# tools (the font converter, the literal rewriter, the word-table extractor), so it comes after
# them. Without emscripten nothing is built and the web tests say why.
find_program(RUDATYPE_EMCMAKE emcmake)
if(NOT RUDATYPE_EMCMAKE)
  message(STATUS "emscripten not found: building without the web page")
  return()
endif()

include(ExternalProject)
set(RUDATYPE_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web)
ExternalProject_Add(web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/emscripten
  CONFIGURE_COMMAND ${RUDATYPE_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                    -DCMAKE_BUILD_TYPE=Release -DRUDATYPE_HOST_TOOLS=$<TARGET_FILE_DIR:font2cpp>
                    -DRUDATYPE_WEB_OUTPUT=${RUDATYPE_WEB_OUTPUT}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS font2cpp cp932_literals edict2words)
