# A fresh data directory, one session: the first three levels won in a row. The trace must show
# the three loads, numbered 1, 2, 3, with the stored keys naming the level being played, and a
# win for each.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${IRONVALE} sim --session --script ${SCRIPT} --trace ${WORK}/trace.jsonl --assets ${ASSETS}
            --data-dir ${WORK}/data
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the session exited with ${code}")
endif()
file(STRINGS ${WORK}/trace.jsonl lines)
set(seen "")
foreach(line IN LISTS lines)
    if(line MATCHES "\"ev\":\"level_load\",(.*)}$")
        list(APPEND seen "load ${CMAKE_MATCH_1}")
    elseif(line MATCHES "\"ev\":\"level_finish\",\"result\":\"([A-Za-z]+)\"")
        list(APPEND seen "finish ${CMAKE_MATCH_1}")
    endif()
endforeach()
set(expected
    "load \"name\":\"Level_01\",\"level_index\":1,\"next_level\":\"Level_01\",\"loop_levels\":null"
    "finish Win"
    "load \"name\":\"Level_02\",\"level_index\":2,\"next_level\":\"Level_02\",\"loop_levels\":null"
    "finish Win"
    "load \"name\":\"Level_03\",\"level_index\":3,\"next_level\":\"Level_03\",\"loop_levels\":null"
    "finish Win"
    "load \"name\":\"Level_04\",\"level_index\":4,\"next_level\":\"Level_04\",\"loop_levels\":null")
if(NOT seen STREQUAL expected)
    string(REPLACE ";" "\n  " seen_text "${seen}")
    message(FATAL_ERROR "the session went:\n  ${seen_text}")
endif()
