# Plays a session twice from fresh data directories with the same seed; both traces must be
# identical, byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
    execute_process(
        COMMAND ${IRONVALE} sim --session --script ${SCRIPT} --seed 11 --trace ${WORK}/trace${run}.jsonl
                --assets ${ASSETS} --data-dir ${WORK}/data${run}
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "run ${run} exited with ${code}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/trace1.jsonl ${WORK}/trace2.jsonl RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two sessions with the same arguments wrote different traces")
endif()
