# Plays one level script on a fresh data directory and fails unless the trace has a line matching
# each regular expression of EXPECT (one a line), in that order.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${IRONVALE} sim --level ${LEVEL} --script ${SCRIPT} --trace ${WORK}/trace.jsonl --assets ${ASSETS}
            --data-dir ${WORK}/data
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "${LEVEL} exited with ${code}")
endif()
file(STRINGS ${WORK}/trace.jsonl lines)
file(STRINGS ${EXPECT} wanted)
set(at 0)
list(LENGTH lines count)
foreach(pattern IN LISTS wanted)
    set(found FALSE)
    while(at LESS count)
        list(GET lines ${at} line)
        math(EXPR at "${at} + 1")
        if(line MATCHES "${pattern}")
            set(found TRUE)
            break()
        endif()
    endwhile()
    if(NOT found)
        message(FATAL_ERROR "the trace of ${SCRIPT} has no line matching, after the earlier ones:\n  ${pattern}")
    endif()
endforeach()
