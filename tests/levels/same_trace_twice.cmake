# Plays one level twice with the same arguments and fails unless both traces are identical.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
    execute_process(
        COMMAND ${IRONVALE} sim --level ${LEVEL} --script ${SCRIPT} --seed 7 --trace ${WORK}/trace${run}.jsonl
                --assets ${ASSETS} --data-dir ${WORK}/data${run}
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "run ${run} of ${LEVEL} exited with ${code}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/trace1.jsonl ${WORK}/trace2.jsonl
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two runs of ${LEVEL} with the same arguments wrote different traces")
endif()
file(SIZE ${WORK}/trace1.jsonl size)
if(size EQUAL 0)
    message(FATAL_ERROR "the trace of ${LEVEL} is empty")
endif()
