# One CTest test per GoogleTest suite of a test program. The suites are listed
# from the program after each build, as gtest_discover_tests does for single
# cases; a program then starts once per suite rather than once per case. A
# start costs most for the programs that load Qt and the whole engine, and
# thousands of small cases paid it thousands of times.
#
#   rz_discover_suites(<target> [LABELS …] [ENVIRONMENT …])
#
# A test is named after its suite ("Money", "AppModelLibrary") and runs the
# program with --gtest_filter=<suite>.* in the program's build folder.
set(RZ_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/RzListSuites.cmake)

function(rz_discover_suites target)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  # Listed again whenever the program is rebuilt, and once after a first
  # configure of an already built folder.
  add_custom_command(OUTPUT ${list_file}
    COMMAND ${CMAKE_COMMAND} -D "program=$<TARGET_FILE:${target}>" -D "output=${list_file}"
            -D "folder=${CMAKE_CURRENT_BINARY_DIR}" -P ${RZ_LIST_SUITES_SCRIPT}
    DEPENDS ${target} ${RZ_LIST_SUITES_SCRIPT}
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${list_file})
  set(properties "")
  if(ARG_LABELS)
    string(APPEND properties " LABELS [==[${ARG_LABELS}]==]")
  endif()
  if(ARG_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
  endif()
  set(apply "")
  if(properties)
    set(apply "  if(rz_suites)\n    set_tests_properties(\${rz_suites} PROPERTIES${properties})\n  endif()\n")
  endif()
  file(WRITE ${include_file}
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "${apply}"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
