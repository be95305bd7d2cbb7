# cmake -DNM=<nm> -DREADELF=<readelf> -DSHARED=<libtactlink.so> -DSTATIC=<libqxcore.a> -P CheckNoQt.cmake
# Fails when the device library needs a Qt library at run time, or when an object of the core
# refers to a Qt symbol: both must build and run without Qt.
execute_process(COMMAND ${READELF} -d ${SHARED} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${SHARED}")
endif()
if(dynamic MATCHES "NEEDED[^\n]*libQt")
    message(FATAL_ERROR "${SHARED} needs Qt:\n${dynamic}")
endif()
execute_process(COMMAND ${NM} -u -C ${STATIC} OUTPUT_VARIABLE undefined RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${STATIC}")
endif()
string(REGEX MATCHALL "[^\n]*(Q[A-Z][A-Za-z]+::|qt_)[^\n]*" qtSymbols "${undefined}")
if(qtSymbols)
    message(FATAL_ERROR "${STATIC} refers to Qt:\n${qtSymbols}")
endif()
message(STATUS "no Qt in ${SHARED} or ${STATIC}")
