# How the tree is built fast. Nothing here changes what is built or how it
# behaves: the same sources, optimisation and warnings.
#
# - The compiler cache: ccache, with its base directory at the top of this
#   tree, so a clone in another folder finds what a build elsewhere on the
#   machine compiled. Its settings are given here, not taken from a user's
#   configuration. VLM_CCACHE=OFF compiles without it.
# - The linker: mold when the compiler can use it.
# - Precompiled headers: the C++ library (and GoogleTest for the tests)
#   compiled once for each kind of target and reused by all of that kind
#   (vlm_use_pch); a test unit compiles in about two thirds of the time.
#   A precompiled header holds the build directory's paths, so ccache is
#   given a sum of what it is made of instead (below), and a clone in another
#   folder still finds every unit in the cache. VLM_PCH=OFF goes without.
# - Less debug information for the test programs' own code (below).

option(VLM_CCACHE "Compile through ccache when it is installed" ON)

# The test programs' own code carries line tables only: a failure or a stack
# trace still names the file and line, and its units (GoogleTest's expanded
# assertions) compile in about two thirds of the time. The code under test,
# in the libraries and programs, keeps its full debug information.
set(VLM_TEST_COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo>:-g1>)
# g++ before 13 loses the C++ library's own warning pragmas when its headers
# come precompiled, so that library code inlined into a unit raises warnings
# (-Warray-bounds on string appends) that a plain compile never shows: with
# such a compiler the precompiled headers stay off whatever is asked.
option(VLM_PCH "Precompiled headers of the C++ library and GoogleTest" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(VLM_PCH OFF)
endif()

find_program(VLM_CCACHE_PROGRAM ccache)
find_program(VLM_ENV_PROGRAM env)
foreach(lang C CXX)
  # A launcher given as plain ccache gets the settings below too, so the
  # translation units that use a precompiled header are still cached.
  set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
  if(VLM_CCACHE AND VLM_CCACHE_PROGRAM AND VLM_ENV_PROGRAM
     AND (launcher STREQUAL "" OR launcher MATCHES "(^|/)ccache$"))
    # Paths under the tree are hashed relative to the build directory and
    # the working directory is left out, so another clone hits. Headers of
    # a fresh clone are all new: their times are not held against them.
    # A precompiled header hides which macros and time macros a unit uses.
    # The depend mode takes a unit's headers from the compiler's own
    # dependency file, where the other modes run the preprocessor first: a
    # cold build on a new machine then costs what it costs without ccache.
    set(CMAKE_${lang}_COMPILER_LAUNCHER
      ${VLM_ENV_PROGRAM}
      CCACHE_DEPEND=1
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_PCH_EXTSUM=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VLM_CCACHE_PROGRAM})
  endif()
endforeach()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold VLM_HAVE_MOLD)
if(VLM_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# A precompiled header serves only units compiled with the same code model
# (-fPIC for libraries, -fPIE for programs) and the same macros, so there
# is one for each kind of target, each built by a small target of its own.
# They hold what nearly every unit includes anyway, and nothing that brings
# names a unit may not expect into argument-dependent look-up (<filesystem>
# would bring std::quoted next to a module's own quoted()).
set(VLM_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set>
  <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
if(VLM_PCH)
  # -include of a header whose precompiled form does not fit would parse it
  # again; the clang fuzz build needs the file without a time stamp to cache it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
    # A unit names only the header, and the compiler takes the precompiled
    # form beside it: ccache then sees the header's path, which it takes
    # relative to the tree's top, and hashes the sum in place of the form.
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  endif()
  set(holder ${CMAKE_SOURCE_DIR}/cmake/pch/holder.cpp)
  add_library(vlm_pch_library OBJECT EXCLUDE_FROM_ALL ${holder})
  target_precompile_headers(vlm_pch_library PRIVATE ${VLM_PCH_STD})
  add_library(vlm_pch_hidden OBJECT EXCLUDE_FROM_ALL ${holder})
  target_compile_options(vlm_pch_hidden PRIVATE -fvisibility=hidden)
  target_precompile_headers(vlm_pch_hidden PRIVATE ${VLM_PCH_STD})
  add_executable(vlm_pch_program EXCLUDE_FROM_ALL ${holder})
  target_precompile_headers(vlm_pch_program PRIVATE ${VLM_PCH_STD})
  add_executable(vlm_pch_test EXCLUDE_FROM_ALL ${holder})
  target_link_libraries(vlm_pch_test PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(vlm_pch_test PRIVATE ${VLM_TEST_COMPILE_OPTIONS})
  target_precompile_headers(vlm_pch_test PRIVATE ${VLM_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)
  # Beside each precompiled header its sum (cmake/pch/checksum.cmake), which
  # ccache hashes in its stead, made before any unit that uses the header.
  if(CMAKE_GENERATOR STREQUAL "Ninja")
    foreach(kind library hidden program test)
      set(pch CMakeFiles/vlm_pch_${kind}.dir/cmake_pch.hxx.pch)
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${pch}.sum
        COMMAND ${CMAKE_COMMAND} -DNINJA=${CMAKE_MAKE_PROGRAM} -DBUILD=${CMAKE_BINARY_DIR}
                -DSOURCE=${CMAKE_SOURCE_DIR} -DPCH=${pch}
                -P ${CMAKE_SOURCE_DIR}/cmake/pch/checksum.cmake
        DEPENDS ${CMAKE_BINARY_DIR}/${pch} ${CMAKE_SOURCE_DIR}/cmake/pch/checksum.cmake
        VERBATIM)
      add_custom_target(vlm_pch_${kind}_sum DEPENDS ${CMAKE_BINARY_DIR}/${pch}.sum)
      add_dependencies(vlm_pch_${kind}_sum vlm_pch_${kind})
    endforeach()
  endif()
endif()

# vlm_use_pch(<target> library|program|test): the target's C++ units start
# from the precompiled header of its kind.
function(vlm_use_pch target kind)
  if(VLM_PCH)
    target_precompile_headers(${target} REUSE_FROM vlm_pch_${kind})
    if(TARGET vlm_pch_${kind}_sum)
      add_dependencies(${target} vlm_pch_${kind}_sum)
    endif()
    set_property(GLOBAL APPEND PROPERTY VLM_PCH_USERS ${target})
  endif()
endfunction()

# A library compiled with hidden visibility needs a header precompiled so
# too (clang refuses the other): once every module has added its options,
# such libraries move to that one.
function(vlm_pch_hidden_visibility)
  get_property(users GLOBAL PROPERTY VLM_PCH_USERS)
  foreach(t ${users})
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(options MATCHES "-fvisibility=hidden" AND reuse STREQUAL "vlm_pch_library")
      set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM vlm_pch_hidden)
      add_dependencies(${t} vlm_pch_hidden)
      if(TARGET vlm_pch_hidden_sum)
        add_dependencies(${t} vlm_pch_hidden_sum)
      endif()
    endif()
  endforeach()
endfunction()
if(VLM_PCH)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vlm_pch_hidden_visibility)
endif()

# vlm_no_pch(<target>): the target's units go without a precompiled header,
# for a target that takes macros from a package's flags (gmime's
# -D_LARGEFILE64_SOURCE), which no shared one was made with.
function(vlm_no_pch target)
  get_target_property(sources ${target} SOURCES)
  set_source_files_properties(${sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
