# Fails when the program names one of the libraries it loads only on first
# use (through its modules) among those the loader binds before main: every
# start would pay for them again.
# -DREADELF=… -DPROGRAM=… -DLOADED_LATER="libpoppler;…"
execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" named "${dynamic}")
if(NOT named)
  message(FATAL_ERROR "${PROGRAM} names no shared library: not read as expected")
endif()
foreach(library IN LISTS LOADED_LATER)
  foreach(entry IN LISTS named)
    if(entry MATCHES "\\[${library}[.-]")
      message(FATAL_ERROR "${PROGRAM} binds ${entry} at its start; it is loaded on first use")
    endif()
  endforeach()
endforeach()
