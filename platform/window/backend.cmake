# The window back end, when SDL2 is there: the programs' side of it (no SDL in the programs),
# and the display program rudatype-window, which alone loads SDL and lands beside the programs.
# Without SDL2 the row is still there, so that a window asked for is refused with the reason and
# the terminal taken instead. RUDATYPE_HAVE_WINDOW tells the folders above (the tests and
# benchmarks of the window) that it was built.
if(EMSCRIPTEN)
  return()
endif()
pkg_check_modules(SDL2 IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(X11 IMPORTED_TARGET GLOBAL x11)
if(NOT RUDATYPE_WINDOW)
  message(STATUS "Window back end turned off (RUDATYPE_WINDOW=OFF)")
elseif(NOT SDL2_FOUND OR NOT X11_FOUND)
  message(STATUS "SDL2 or Xlib not found: building without the window back end")
endif()
if(NOT RUDATYPE_WINDOW OR NOT SDL2_FOUND OR NOT X11_FOUND)
  rudatype_backend(window SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_missing.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/window_settings.cpp)
  return()
endif()
rudatype_backend(window SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_backend.cpp ${CMAKE_CURRENT_LIST_DIR}/window_frame.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/window_protocol.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/window_settings.cpp)

# What the display does without SDL, which the tests take on their own.
add_library(rudatype_display STATIC ${CMAKE_CURRENT_LIST_DIR}/display/display_screen.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/display/display_keyboard.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/display/display_layout.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/display/display_smooth.cpp)
target_link_libraries(rudatype_display PUBLIC rudatype_platform)
# For the tests that take it: the window back end was built.
target_compile_definitions(rudatype_display INTERFACE RUDATYPE_HAVE_DISPLAY=1)

# The display program alone sees SDL; display_usages.cpp checks that its scancodes are the USB
# usages the host key tables (platform/keys/host_keys.h) take.
add_executable(rudatype-window ${CMAKE_CURRENT_LIST_DIR}/display/display_main.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/display/display_output.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/display/display_usages.cpp)
target_link_libraries(rudatype-window PRIVATE rudatype_display PkgConfig::SDL2 PkgConfig::X11)
# The platform library's own libraries (libpng for the snapshots) are not the display's.
target_link_options(rudatype-window PRIVATE -Wl,--as-needed ${RUDATYPE_PROGRAM_LINK_OPTIONS})
set_target_properties(rudatype-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUDATYPE_BIN_DIR})
add_dependencies(programs rudatype-window)
install(TARGETS rudatype-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(RUDATYPE_HAVE_WINDOW ON PARENT_SCOPE)
