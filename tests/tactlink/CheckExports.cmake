# cmake -DNM=<nm> -DLIBRARY=<libtactlink.so> -P CheckExports.cmake
# Fails unless the library's dynamic symbol table defines exactly the nine exports.
set(expected FreeTactlink GameModeLight InitTactlink KeyMacroAndLight KeySet ReadKBKeyNum Reserve Reset
    SetBluetoothName)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(names)
foreach(line ${lines})
    string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "libtactlink.so exports\n  ${names}\nexpected\n  ${expected}")
endif()
message(STATUS "libtactlink.so exports exactly: ${names}")
