# The build's version string: the project version plus the git commit when known.
set(VANTOREL_GIT_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${CMAKE_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=10 HEAD
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE VANTOREL_GIT_COMMIT
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(VANTOREL_GIT_COMMIT)
  set(VANTOREL_VERSION_STRING "${PROJECT_VERSION}-g${VANTOREL_GIT_COMMIT}")
else()
  set(VANTOREL_VERSION_STRING "${PROJECT_VERSION}")
endif()
configure_file("${CMAKE_SOURCE_DIR}/cmake/version.h.in" "${CMAKE_BINARY_DIR}/generated/version.h" @ONLY)
