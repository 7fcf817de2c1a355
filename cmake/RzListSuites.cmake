# Run after a test program is built (cmake -P): lists its GoogleTest suites and
# writes one add_test per suite into `output`, and the list of their names into
# the variable rz_suites. Inputs: program, output, folder.
cmake_policy(VERSION 3.25)

execute_process(COMMAND "${program}" --gtest_list_tests
                WORKING_DIRECTORY "${folder}"
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${program} could not list its tests (${result}): ${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(content "set(rz_suites)\n")
set(seen "")
foreach(line IN LISTS lines)
  # Suite names must be unique across all test programs: a CTest test is named
  # after its suite. A suite line is the suite's name and a full stop, perhaps followed by a
  # comment naming a type parameter; case lines are indented.
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  if(suite MATCHES "^DISABLED_" OR suite IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${suite}")
  string(APPEND content
    "list(FIND rz_folder_suites [==[${suite}]==] rz_found)\n"
    "if(NOT rz_found EQUAL -1)\n"
    "  message(FATAL_ERROR [==[Two test programs have a suite named ${suite} (one in ${folder}): rename one.]==])\n"
    "endif()\n"
    "list(APPEND rz_folder_suites [==[${suite}]==])\n"
    "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${folder}]==] TIMEOUT 900)\n"
    "list(APPEND rz_suites [==[${suite}]==])\n")
endforeach()

file(WRITE "${output}" "${content}")
