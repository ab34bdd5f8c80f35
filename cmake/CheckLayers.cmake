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
#
# It also fails when a file that is no codec unit includes the game state's codec templates
# (gamestate_serialize.h, or gamestate_codecs.h which brings them): those take gigabytes and
# minutes to compile, so behaviour files, other tests and programs include the class headers and
# reach the codecs through the game state's own functions. The codec units are named by
# codec_unit_patterns below (paths relative to the repository).
cmake_minimum_required(VERSION 3.25)

# Parts held to a fixed set of parts below them, whatever their rank allows: the game state
# stands on the core and the archives only (no windows, renderers, sound or framework object),
# so that its programs and tests need none of them.
set(only_vantorel_gamestate vantorel_core vantorel_serialization)

set(codec_headers game/state/gamestate_serialize.h game/state/gamestate_codecs.h)
set(codec_unit_patterns
  # The templates themselves, the extern list, the whole-state readers and writers and the
  # family instantiation files.
  "^game/state/gamestate_(serialize|codecs|load|save)[^/]*$"
  "^game/state/codecs/"
  # The schema dump program and the extractor's pack writers.
  "^tools/gamestateserializegen/"
  "^tools/extractors/writers/packwriters\\.cpp$"
  # The codec tests, their support and fuzz targets, and the codec benchmark.
  "^tests/game/state/codecs/"
  "^tests/game/state/support/"
  "^tests/fuzz/codecs_"
  "^bench/codecs_")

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
    if(DEFINED only_${lib} AND NOT dep IN_LIST only_${lib})
      list(JOIN only_${lib} ", " only_text)
      list(APPEND failures "${lib} depends on ${dep}, but it may use only ${only_text}")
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

# Only codec units include the codec templates.
file(GLOB_RECURSE tree_files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/framework/*.h ${SOURCE_DIR}/framework/*.cpp ${SOURCE_DIR}/forms/*.h ${SOURCE_DIR}/forms/*.cpp
  ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
# (The layer check's own test fixture breaks the rule on purpose.)
list(FILTER tree_files EXCLUDE REGEX "^tests/cmake/layers_fixture/")
foreach(file ${tree_files})
  set(codec_unit FALSE)
  foreach(pattern ${codec_unit_patterns})
    if(file MATCHES "${pattern}")
      set(codec_unit TRUE)
    endif()
  endforeach()
  if(codec_unit)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/state/gamestate_(serialize|codecs)\\.h\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    if(inc IN_LIST codec_headers)
      list(APPEND failures "${file} includes \"${inc}\" but is no codec unit (include the class headers)")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
list(LENGTH LAYER_LIBRARIES count)
message(STATUS "Layer check: ${count} parts, every include points down")
