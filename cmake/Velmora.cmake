# Build helpers shared by every module.

# Public headers of a module are included by module path from these roots:
#   #include "kernel/winbase.h"   (platform/kernel/winbase.h)
#   #include "xebase/foundation/KvObjArray.h" (core/xebase/foundation/KvObjArray.h)
set(VLM_INCLUDE_ROOTS ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/core
    ${CMAKE_SOURCE_DIR}/mail)

# vlm_shared_library(<target> [OUTPUT <host file name without .so>] SOURCES ... LIBS ...)
# A shared object named by the host-name rule: NAME.DLL is name.so in build/bin.
function(vlm_shared_library target)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  if(NOT A_OUTPUT)
    set(A_OUTPUT ${target})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${A_OUTPUT})
  target_include_directories(${target} PUBLIC ${VLM_INCLUDE_ROOTS})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  vlm_use_pch(${target} library)
endfunction()

# vlm_static_library(<target> SOURCES ... LIBS ...)
function(vlm_static_library target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${VLM_INCLUDE_ROOTS})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  vlm_use_pch(${target} library)
endfunction()

# vlm_program(<target> [OUTPUT <host name>] SOURCES ... LIBS ...)
# An executable in build/bin; the host name is the lower-case Windows name.
function(vlm_program target)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  if(A_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT})
  endif()
  target_include_directories(${target} PRIVATE ${VLM_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  vlm_use_pch(${target} program)
endfunction()

# vlm_test(<module label> <target> SOURCES ... LIBS ... [HELPERS program targets])
# One GoogleTest executable per module, labelled with the module's name. Tests
# find the built programs through VLM_BIN_DIR and make throw-away desktops in
# their own temporary directories. They show no windows on the developer's
# screen: DISPLAY is emptied (the X11 tests start an X server of their own).
function(vlm_test label target)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;HELPERS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${target} PRIVATE ${VLM_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${VLM_TEST_COMPILE_OPTIONS})
  vlm_use_pch(${target} test)
  if(A_HELPERS)
    add_dependencies(${target} ${A_HELPERS})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "VLM_BIN_DIR=${VLM_BIN_DIR};VLM_SOURCE_DIR=${CMAKE_SOURCE_DIR};DISPLAY=")
endfunction()

# vlm_benchmark(<target> SOURCES ... LIBS ...): Google Benchmark programs in
# build/bench. They report figures and are never part of the test run. Their
# shared helpers are included as "common/...".
function(vlm_benchmark target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${target} PRIVATE ${VLM_INCLUDE_ROOTS} ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark)
  vlm_use_pch(${target} program)
endfunction()

# vlm_fuzzer(<target> SOURCES ... LIBS ...): a libFuzzer target, built only in
# the clang fuzz build (VLM_FUZZ=ON, see ./velmora test) into build/fuzz/bin.
function(vlm_fuzzer target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VLM_FUZZ)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${VLM_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()
