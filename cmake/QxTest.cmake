# Test helpers. Every test executable gets a folder of its own under tests/<name>/ so that
# files a test writes beside its executable (d.ini, log/, config.ini) never collide with
# another test running in parallel.
#
#   qx_add_test(NAME name SOURCES ... [LIBS ...] [UMOCKDEV] [QT] [SESSION_BUS] [TIMEOUT seconds] [LABELS ...])
#
# GoogleTest executables link GTest::gtest_main unless QT is given (Qt Test brings its own
# main). UMOCKDEV runs the test under umockdev-wrapper, which the simulated keyboard needs.
# SESSION_BUS runs it in a D-Bus session of its own (dbus-run-session), never the host's.
find_package(GTest REQUIRED)
find_program(QX_UMOCKDEV_WRAPPER umockdev-wrapper REQUIRED)

# Time limits are written for a plain build; a sanitizer build runs the same tests several times
# slower (ASan + UBSan about 2 to 3 times, TSan 5 to 15 times, and more with many threads), so
# its limits are that many times longer. QX_TEST_TIMEOUT_FACTOR overrides the factor.
set(QX_TEST_TIMEOUT_FACTOR "" CACHE STRING "Factor on every test's time limit; empty: by QX_SANITIZE")
if(NOT QX_TEST_TIMEOUT_FACTOR STREQUAL "")
    set(QX_TIMEOUT_FACTOR ${QX_TEST_TIMEOUT_FACTOR})
elseif(QX_SANITIZE STREQUAL "address")
    set(QX_TIMEOUT_FACTOR 3)
elseif(QX_SANITIZE STREQUAL "thread")
    set(QX_TIMEOUT_FACTOR 10)
else()
    set(QX_TIMEOUT_FACTOR 1)
endif()

# Gives a test the time limit `seconds` of a plain build, scaled for a sanitizer build.
function(qx_test_timeout test seconds)
    math(EXPR scaled "${seconds} * ${QX_TIMEOUT_FACTOR}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${scaled})
endfunction()

function(qx_add_test)
    cmake_parse_arguments(T "UMOCKDEV;QT;SESSION_BUS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    qx_warnings(${T_NAME})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
    if(NOT T_QT)
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    if(T_SESSION_BUS)
        find_program(QX_DBUS_RUN_SESSION dbus-run-session REQUIRED)
        add_test(NAME ${T_NAME} COMMAND env -u DBUS_SESSION_BUS_ADDRESS ${QX_DBUS_RUN_SESSION} --
                                        $<TARGET_FILE:${T_NAME}>)
    elseif(T_UMOCKDEV)
        add_test(NAME ${T_NAME} COMMAND ${QX_UMOCKDEV_WRAPPER} $<TARGET_FILE:${T_NAME}>)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    qx_test_timeout(${T_NAME} ${T_TIMEOUT})
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        # XDG_DATA_HOME: the developer's own language files stay out of the tests.
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;LANGUAGE=;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home;QX_TEST_PROGRAM_DIR=${QX_PROGRAM_DIR};QX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    qx_sanitizer_environment(${T_NAME} "${T_UMOCKDEV}")
endfunction()

# Sanitizer builds: LeakSanitizer is told of the third-party leaks it is to pass over; under
# umockdev the preload library comes before the ASan runtime, which ASan refuses unless told the
# order is fine; TSan needs the suppressions for the uninstrumented
# libraries' own threads (umockdev's worker, Qt's thread pool) in every test. `underUmockdev` is
# true for a test that runs under umockdev itself or starts programs that do.
function(qx_sanitizer_environment test underUmockdev)
    if(QX_SANITIZE STREQUAL "address")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
    endif()
    if(underUmockdev AND QX_SANITIZE STREQUAL "address")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=verify_asan_link_order=0")
    elseif(QX_SANITIZE STREQUAL "thread")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")
    endif()
endfunction()

# Benchmarks are built with everything else (so they keep compiling) but never run by ctest;
# `make bench` runs them. Each gets its own folder, like a test.
add_custom_target(benchmarks)
find_package(benchmark QUIET)
function(qx_add_benchmark)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    qx_warnings(${B_NAME})
    set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${B_NAME})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
    add_dependencies(benchmarks ${B_NAME})
endfunction()
