# The functions every folder's CMakeLists.txt builds with: the include root of each folder, the
# encoding of the literals of the targets that show text, and the programs.
#
# Layering. Sources include headers by their path from the top of the tree ("screen/screen.h"),
# but the top of the tree is on no include path. Each folder is reached through an include root
# of its own, a folder in the build tree that holds that folder alone, and a target gets a
# folder's root only by linking the folder's library (or, for tools and tests, by asking for it).
# So a drill source that includes "platform/machine/machine.h" does not compile: the drill links the
# screen library, which keeps the platform to itself.
#
# Text. The programs show and write code page 932 (Shift-JIS), their sources are UTF-8, and
# every narrow literal of a target that shows text must hold code page 932 bytes. g++ converts
# them itself (-fexec-charset=CP932). Other compilers cannot, so for them each source is first
# rewritten by tools/cp932_literals, which replaces the non-ASCII characters of its narrow
# literals by the escapes of their code page 932 bytes (through the same iconv conversion that
# g++ uses), and the target compiles the rewritten copy. A folder's root then holds the
# rewritten copies of its headers, so that a source and the headers beside it come from the same
# tree. A target may ask for rewritten sources under g++ too, to do without -fexec-charset, which
# breaks libstdc++'s <chrono> (the benchmarks).

set(RUDATYPE_LINKED_ROOTS ${CMAKE_BINARY_DIR}/include)
set(RUDATYPE_REWRITTEN_ROOTS ${CMAKE_BINARY_DIR}/literals)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(rudatype_gcc ON)
else()
  set(rudatype_gcc OFF)
endif()
if(rudatype_gcc)
  set(rudatype_rewrite_default OFF)
else()
  set(rudatype_rewrite_default ON)
endif()
option(RUDATYPE_REWRITE_LITERALS
  "Compile the targets that show text from copies with CP932-escaped literals instead of -fexec-charset"
  ${rudatype_rewrite_default})
if(NOT rudatype_gcc AND NOT RUDATYPE_REWRITE_LITERALS)
  message(FATAL_ERROR "Only g++ converts literals to code page 932 itself; keep RUDATYPE_REWRITE_LITERALS on")
endif()

# Every folder's rewritten headers, made before anything compiles from a rewritten tree.
add_custom_target(rudatype_rewritten_headers)

# The folder that holds a source's rewritten copy, for a source of the tree or of the build.
function(_rudatype_rewritten_path source out)
  # The build folder may lie inside the tree (build/), so it is asked about first.
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build_tree)
  if(in_build_tree AND NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE relative)
    set(${out} ${RUDATYPE_REWRITTEN_ROOTS}/generated/${relative} PARENT_SCOPE)
  else()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(REGEX REPLACE "/.*" "" folder "${relative}")
    set(${out} ${RUDATYPE_REWRITTEN_ROOTS}/${folder}/${relative} PARENT_SCOPE)
  endif()
endfunction()

# Declares, once per directory, the rule that rewrites one source; gives the copy's path.
function(_rudatype_rewrite source out)
  _rudatype_rewritten_path(${source} rewritten)
  get_property(declared DIRECTORY PROPERTY RUDATYPE_REWRITTEN_OUTPUTS)
  if(NOT rewritten IN_LIST declared)
    cmake_path(GET rewritten PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${rewritten}
      COMMAND cp932_literals ${source} ${rewritten}
      DEPENDS ${source} cp932_literals
      COMMENT ""
      VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY RUDATYPE_REWRITTEN_OUTPUTS ${rewritten})
  endif()
  set(${out} ${rewritten} PARENT_SCOPE)
endfunction()

# The include root of a folder of the tree (platform, screen, drill, tests, ...) as the target
# that compiles sees it: the rewritten copy when it compiles rewritten sources, the folder
# itself (through a link) when not.
function(rudatype_root_of folder out)
  set(${out}
    "$<IF:$<BOOL:$<TARGET_PROPERTY:RUDATYPE_REWRITTEN>>,${RUDATYPE_REWRITTEN_ROOTS}/${folder},${RUDATYPE_LINKED_ROOTS}/${folder}>"
    PARENT_SCOPE)
endfunction()

# Makes the include roots of a folder of the tree; called from the folder's own CMakeLists.txt.
function(rudatype_folder folder)
  file(MAKE_DIRECTORY ${RUDATYPE_LINKED_ROOTS}/${folder})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${RUDATYPE_LINKED_ROOTS}/${folder}/${folder} SYMBOLIC)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(rewritten_headers)
  foreach(header ${headers})
    _rudatype_rewrite(${header} rewritten)
    list(APPEND rewritten_headers ${rewritten})
  endforeach()
  string(MAKE_C_IDENTIFIER "${folder}" name)
  add_custom_target(rudatype_rewritten_${name} DEPENDS ${rewritten_headers})
  add_dependencies(rudatype_rewritten_headers rudatype_rewritten_${name})
endfunction()

# Gives a target the include roots of folders of the tree without linking their libraries.
function(rudatype_include_folders target scope)
  foreach(folder ${ARGN})
    rudatype_root_of(${folder} root)
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()

# Makes a target's narrow literals code page 932: by -fexec-charset under g++, by rewritten
# sources otherwise. REWRITTEN asks for rewritten sources under g++ as well.
function(rudatype_shows_text target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "REWRITTEN" "" "")
  if(RUDATYPE_REWRITE_LITERALS OR arg_REWRITTEN)
    set_property(TARGET ${target} PROPERTY RUDATYPE_REWRITTEN ON)
    add_dependencies(${target} rudatype_rewritten_headers)
    # At the end of the directory, so that sources added after this call are rewritten too.
    # (A deferred call reads its arguments when it runs, so the name is put in now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _rudatype_use_rewritten_sources [[${target}]])")
  else()
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  endif()
endfunction()

function(_rudatype_use_rewritten_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(rewritten_sources)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      _rudatype_rewrite(${source} rewritten)
      list(APPEND rewritten_sources ${rewritten})
    else()
      list(APPEND rewritten_sources ${source})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${rewritten_sources})
endfunction()

# The library of a layer below the programs (platform, screen): every .cpp of the folder (and of
# the subfolders named), the folder's include root for itself and whoever links it.
function(rudatype_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SUBFOLDERS")
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  rudatype_folder(${folder})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(subfolder ${arg_SUBFOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${target} STATIC ${sources})
  rudatype_include_folders(${target} PUBLIC ${folder})
  rudatype_shows_text(${target})
endfunction()

# A program in a folder of its own: main.cpp is the program NAME, every other .cpp of the folder
# is its library rudatype_FOLDER, which the tests and fuzzers link. The program's headers may
# use the screen library's types, so whoever links the library sees the screen library too, and
# nothing below it. The program lands in the one folder of all programs, where each finds the
# others, both in the build and once installed; the target `programs` builds them all.
function(rudatype_program name)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  rudatype_folder(${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(rudatype_${folder} STATIC ${sources})
  rudatype_include_folders(rudatype_${folder} PUBLIC ${folder})
  target_link_libraries(rudatype_${folder} PUBLIC rudatype_screen)
  rudatype_shows_text(rudatype_${folder})

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE rudatype_${folder})
  target_link_options(${name} PRIVATE ${RUDATYPE_PROGRAM_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUDATYPE_BIN_DIR})
  rudatype_shows_text(${name})
  add_dependencies(programs ${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY RUDATYPE_PROGRAM_FOLDERS ${folder})
endfunction()
