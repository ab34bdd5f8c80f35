# Every external library the tree uses is found here, once.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
# Optional: the error box's keyboard focus and its end on a termination request under X11.
find_package(X11)
find_package(Boost 1.74 REQUIRED COMPONENTS program_options locale date_time)
find_package(fmt REQUIRED)
find_package(pugixml REQUIRED)
find_package(glm REQUIRED)

pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# lodepng and stb come as plain headers plus a shared library from Debian.
find_path(LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
find_library(LODEPNG_LIBRARY NAMES lodepng REQUIRED)
add_library(vantorel_lodepng INTERFACE)
target_include_directories(vantorel_lodepng SYSTEM INTERFACE ${LODEPNG_INCLUDE_DIR})
target_link_libraries(vantorel_lodepng INTERFACE ${LODEPNG_LIBRARY})

find_path(STB_INCLUDE_DIR stb_rect_pack.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)
add_library(vantorel_stb INTERFACE)
target_include_directories(vantorel_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(vantorel_stb INTERFACE ${STB_LIBRARY})

find_package(GTest REQUIRED)
if(VANTOREL_BENCH)
  find_package(benchmark REQUIRED)
endif()
