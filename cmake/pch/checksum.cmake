# cmake -DNINJA=... -DBUILD=<build dir> -DSOURCE=<source dir> -DPCH=<pch, relative to BUILD> -P checksum.cmake
#
# Writes <pch>.sum, which ccache hashes in place of the precompiled header
# itself: the header holds the absolute paths of the build directory, so a
# clone in another folder would never find a unit that used it in the cache.
# The sum stands for everything the precompiled header is made of, with the
# tree's and the build's folders left out: the command that compiles it and
# each header it read, by path and content.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands ${PCH}
                OUTPUT_VARIABLE commands RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no command for ${PCH}")
endif()
string(STRIP "${commands}" commands)
string(REGEX REPLACE "^.*\n" "" command "${commands}")
set(identity "${command}\n")

# The headers it read, as ninja recorded them from the compiler's dependency
# file. -n keeps the logs as they are: the build that runs this script is
# writing them.
execute_process(COMMAND ${NINJA} -n -C ${BUILD} -t deps ${PCH}
                OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
string(REGEX MATCHALL "\n    [^\n]+" headers "${deps}")
if(NOT rc EQUAL 0 OR NOT headers)
  message(FATAL_ERROR "no headers recorded for ${PCH}")
endif()
foreach(header ${headers})
  string(STRIP "${header}" header)
  if(NOT IS_ABSOLUTE ${header})
    set(header ${BUILD}/${header})
  endif()
  file(SHA256 ${header} hash)
  string(APPEND identity "${header} ${hash}\n")
endforeach()

string(REPLACE "${BUILD}" "<build>" identity "${identity}")
string(REPLACE "${SOURCE}" "<source>" identity "${identity}")
string(SHA256 sum "${identity}")
file(WRITE ${BUILD}/${PCH}.sum "${sum}\n")
