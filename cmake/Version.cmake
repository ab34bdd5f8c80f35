# The build's version string: the build date, the build number and the git commit.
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

# The version text: "_", the build date as YYYYMMDD (UTC; SOURCE_DATE_EPOCH fixes it for a
# reproducible build), "_", the build number (the commits up to the one built), "_g" and the
# abbreviated commit hash. Without a repository the build number is 0 and the hash "unknown".
set(VANTOREL_GIT_COMMIT "")
set(VANTOREL_BUILD_NUMBER "")
if(GIT_EXECUTABLE AND EXISTS "${version_source_dir}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=10 HEAD
    WORKING_DIRECTORY "${version_source_dir}" OUTPUT_VARIABLE VANTOREL_GIT_COMMIT
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
    WORKING_DIRECTORY "${version_source_dir}" OUTPUT_VARIABLE VANTOREL_BUILD_NUMBER
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT VANTOREL_GIT_COMMIT)
  set(VANTOREL_GIT_COMMIT "unknown")
endif()
if(NOT VANTOREL_BUILD_NUMBER MATCHES "^[0-9]+$")
  set(VANTOREL_BUILD_NUMBER "0")
endif()
string(TIMESTAMP VANTOREL_BUILD_DATE "%Y%m%d" UTC)
set(VANTOREL_VERSION_STRING "_${VANTOREL_BUILD_DATE}_${VANTOREL_BUILD_NUMBER}_g${VANTOREL_GIT_COMMIT}")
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
