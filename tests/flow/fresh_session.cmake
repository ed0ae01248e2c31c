# Plays a session script from a fresh install (an empty data directory WORK) and prints its trace.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${IRONVALE} sim --session --script ${SCRIPT} --trace - --assets ${ASSETS} --data-dir ${WORK}
                OUTPUT_VARIABLE trace ERROR_VARIABLE errors RESULT_VARIABLE rc)
message("${trace}")
message("${errors}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ironvale sim ended with ${rc}")
endif()
