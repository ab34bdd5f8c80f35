# The build's version string: the project version plus the git commit when known.
# Included by the top-level list it writes the header once at configure time and adds the
# target vantorel_version, which runs this file again as a script on every build, so the
# commit named is always the one that was built, not the one that was configured.
if(CMAKE_SCRIPT_MODE_FILE)
  set(version_source_dir "${VANTOREL_SOURCE_DIR}")
  set(version_binary_dir "${VANTOREL_BINARY_DIR}")
  set(PROJECT_VERSION "${VANTOREL_PROJECT_VERSION}")
else()
  set(version_source_dir "${CMAKE_SOURCE_DIR}")
  set(version_binary_dir "${CMAKE_BINARY_DIR}")
  find_package(Git QUIET)
endif()

set(VANTOREL_GIT_COMMIT "")
if(GIT_EXECUTABLE AND EXISTS "${version_source_dir}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=10 HEAD
    WORKING_DIRECTORY "${version_source_dir}" OUTPUT_VARIABLE VANTOREL_GIT_COMMIT
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(VANTOREL_GIT_COMMIT)
  set(VANTOREL_VERSION_STRING "${PROJECT_VERSION}-g${VANTOREL_GIT_COMMIT}")
else()
  set(VANTOREL_VERSION_STRING "${PROJECT_VERSION}")
endif()
# Rewritten only when the text changes, so an unchanged commit rebuilds nothing.
configure_file("${version_source_dir}/cmake/version.h.in" "${version_binary_dir}/generated/version.h" @ONLY)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_custom_target(vantorel_version
    COMMAND "${CMAKE_COMMAND}" "-DVANTOREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            "-DVANTOREL_BINARY_DIR=${CMAKE_BINARY_DIR}" "-DVANTOREL_PROJECT_VERSION=${PROJECT_VERSION}"
            "-DGIT_EXECUTABLE=${GIT_EXECUTABLE}" -P "${CMAKE_CURRENT_LIST_FILE}"
    BYPRODUCTS "${CMAKE_BINARY_DIR}/generated/version.h"
    COMMENT "Naming the build's version"
    VERBATIM)
endif()
