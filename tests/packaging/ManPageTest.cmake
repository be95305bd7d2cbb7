# qxkb(1) as the build writes it from the README: groff renders it without a warning, the page
# has no character outside ASCII (roff escapes stand for them), and every command `qxkb --help`
# lists has its entry in the page's command list.
#   cmake -DMANUAL=build/man/qxkb.1 -DQXKB=build/bin/qxkb -P tests/packaging/ManPageTest.cmake

find_program(GROFF groff REQUIRED)
execute_process(COMMAND ${GROFF} -man -ww -z ${MANUAL} RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -man -ww -z ${MANUAL} (${status}):\n${warnings}")
endif()

file(READ ${MANUAL} page)
if(page MATCHES "[^\t\n -~]")
    message(FATAL_ERROR "${MANUAL} holds characters outside ASCII")
endif()
if(NOT page MATCHES "\\.SH NAME\nqxkb \\\\- ")
    message(FATAL_ERROR "${MANUAL} has no NAME line 'qxkb \\- ...'")
endif()

execute_process(COMMAND ${QXKB} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "qxkb --help exited with ${status}")
endif()
string(REGEX MATCH "Commands:\n(.*)\n\n" commands "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]+" names "\n${CMAKE_MATCH_1}")
list(LENGTH names count)
if(count LESS 10)
    message(FATAL_ERROR "found only ${count} commands in qxkb --help:\n${help}")
endif()
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    string(REPLACE "-" "\\\\-" roffName "${name}")
    if(NOT page MATCHES "\\.TP\n\\\\fB${roffName}[ \\\\]")
        message(FATAL_ERROR "qxkb --help lists '${name}', which the page's command list lacks")
    endif()
endforeach()
message(STATUS "qxkb(1): renders cleanly, ${count} commands, each in the page")
