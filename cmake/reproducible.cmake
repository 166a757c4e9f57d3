# Reproducible output: two clean builds of one commit, in any folders, give byte-identical
# programs, so anyone can check that a shipped file comes from its source.
# - The only time the programs record is the PE time stamps (file header, export directory).
#   The linker and strip take them from SOURCE_DATE_EPOCH: the caller's, else the commit's date,
#   else 0 (a source tree without git and without the variable).
# - No build path reaches the output: the compiler maps the source and build folders away
#   (at link time too, where link-time optimisation compiles).
# Included by the cross tree before any target is made.

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_origin "SOURCE_DATE_EPOCH")
else()
  set(epoch "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE epoch RESULT_VARIABLE git_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT git_rc EQUAL 0)
      set(epoch "")
    endif()
    # A new commit or a checkout moves HEAD and writes its log: configure again, so the
    # linker gets the new date (the link command changes and every program links again).
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE head_log RESULT_VARIABLE git_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_rc EQUAL 0)
      get_filename_component(head_log "${head_log}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS "${head_log}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
      endif()
    endif()
  endif()
  set(epoch_origin "the commit's date")
  if(epoch STREQUAL "")
    set(epoch 0)
    set(epoch_origin "no git and no SOURCE_DATE_EPOCH")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${epoch}'")
endif()
message(STATUS "PE time stamps: ${epoch} (${epoch_origin})")
# Read back by tools/check-reproducible.sh, which builds a second copy with the same date.
set(MOSSEL_SOURCE_DATE_EPOCH ${epoch} CACHE INTERNAL "")

foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch})
endforeach()
# strip writes the time stamp anew: it needs the date as well.
set(MOSSEL_STRIP ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${CMAKE_STRIP})

# The build folder may lie inside the source folder: GCC tries the last map first.
set(MOSSEL_PREFIX_MAPS -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                       -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${MOSSEL_PREFIX_MAPS}>")
add_link_options(${MOSSEL_PREFIX_MAPS})
