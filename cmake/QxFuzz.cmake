# libFuzzer builds: a clang build directory of its own,
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQX_BUILD_FUZZERS=ON
#   cmake --build build-fuzz --target fuzzers
# Everything in such a build is instrumented for coverage, ASan and UBSan, so the fuzzers learn
# from the code under test and not only from their entry points. Fuzzers land in build-fuzz/fuzz/.
if(QX_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QX_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(fuzzers)
endif()

#   qx_add_fuzzer(NAME name SOURCES ... [LIBS ...])
function(qx_add_fuzzer)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${F_NAME} ${F_SOURCES})
    qx_warnings(${F_NAME})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers ${F_NAME})
endfunction()
