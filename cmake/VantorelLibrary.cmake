# vantorel_library(NAME [SOURCES files...] [DEPENDS targets...] [PRIVATE targets...])
#
# One static library per part of the tree. Without SOURCES every .cpp below the calling
# folder is compiled (folders with a CMakeLists.txt of their own are left to it).
# DEPENDS are the parts and libraries that the public headers need; PRIVATE the ones only
# the sources use. The repository root is the include root: headers are included as
# "framework/...", "game/state/...".
function(vantorel_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS;PRIVATE" ${ARGN})
  if(NOT L_SOURCES)
    file(GLOB_RECURSE L_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list ${own_lists})
      get_filename_component(dir ${list} DIRECTORY)
      list(FILTER L_SOURCES EXCLUDE REGEX "^${dir}/")
    endforeach()
  endif()
  if(NOT L_SOURCES)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${L_DEPENDS} ${L_PRIVATE})
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${VANTOREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE})
endfunction()

# Adds every direct sub-folder of the calling folder that has a CMakeLists.txt of its own.
function(vantorel_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
