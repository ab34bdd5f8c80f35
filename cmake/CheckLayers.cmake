# The layer check: cmake -DMANIFEST=<build>/layers.cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# Fails when a part depends on a part of its own layer or one above it, or when a file of a
# part includes a header of a part it does not depend on (directly, or through the public
# dependencies of what it depends on). The layers, bottom first:
#
#   0 vantorel_core
#   1 vantorel_render, vantorel_sound, vantorel_serialization
#   2 vantorel_app
#   3 vantorel_gamestate
#   4 vantorel_forms
#   5 vantorel_ui (the game's screens)
#
# Parts not named here (tools' own libraries) are held to their written dependencies only.
cmake_minimum_required(VERSION 3.25)

set(rank_vantorel_core 0)
set(rank_vantorel_render 1)
set(rank_vantorel_sound 1)
set(rank_vantorel_serialization 1)
set(rank_vantorel_app 2)
set(rank_vantorel_gamestate 3)
set(rank_vantorel_forms 4)
set(rank_vantorel_ui 5)

include(${MANIFEST})
set(failures "")

foreach(lib ${LAYER_LIBRARIES})
  foreach(file ${LAYER_FILES_${lib}})
    set(owner_of_${file} ${lib})
  endforeach()
endforeach()

# Only the dependencies that are parts themselves count.
macro(parts_of out list)
  set(${out} "")
  foreach(item ${list})
    if(item IN_LIST LAYER_LIBRARIES)
      list(APPEND ${out} ${item})
    endif()
  endforeach()
endmacro()

# The parts whose headers `lib` may include.
function(allowed_parts out lib)
  parts_of(queue "${LAYER_DEPENDS_${lib}};${LAYER_PRIVATE_${lib}}")
  set(result ${lib})
  while(queue)
    list(POP_FRONT queue part)
    if(part IN_LIST result)
      continue()
    endif()
    list(APPEND result ${part})
    parts_of(more "${LAYER_DEPENDS_${part}}")
    list(APPEND queue ${more})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

foreach(lib ${LAYER_LIBRARIES})
  # Written dependencies point down.
  parts_of(deps "${LAYER_DEPENDS_${lib}};${LAYER_PRIVATE_${lib}}")
  foreach(dep ${deps})
    if(DEFINED rank_${lib} AND DEFINED rank_${dep} AND NOT rank_${dep} LESS rank_${lib})
      list(APPEND failures "${lib} depends on ${dep}, which is not below it")
    endif()
  endforeach()

  allowed_parts(allowed ${lib})
  foreach(file ${LAYER_FILES_${lib}})
    if(NOT EXISTS ${SOURCE_DIR}/${file})
      continue()
    endif()
    get_filename_component(here ${file} DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      set(target "")
      if(DEFINED owner_of_${inc})
        set(target ${owner_of_${inc}})
      elseif(DEFINED owner_of_${here}/${inc})
        set(target ${owner_of_${here}/${inc}})
      endif()
      if(target AND NOT target IN_LIST allowed)
        list(APPEND failures "${file} (${lib}) includes \"${inc}\" of ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
list(LENGTH LAYER_LIBRARIES count)
message(STATUS "Layer check: ${count} parts, every include points down")
