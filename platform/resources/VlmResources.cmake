# Building resources into modules with vlmrc.
#
# vlm_resource_library(<target> OUTPUT <host name> RC <file.rc>
#                      [SOURCES <extra sources>] [INCLUDES <dirs>] [LIBS <libs>])
#   A language library: a shared object named by the host-name rule in
#   build/bin (OUTPUT usfc32 gives usfc32.so) holding the script's resources
#   and any extra sources (exported functions such as a string loader).
#
# vlm_resource_sources(<target> RC <file.rc> [INCLUDES <dirs>])
#   Adds the script's resources to an existing program or shared library.
#   One script per target: the resources are found through one exported
#   symbol of the module.
#
# Scripts find headers next to themselves, in INCLUDES and in the module
# include roots (#include "resources/winresrc.h" for the style constants).
# vlmrc reports the headers and files a script used, so editing any of them
# rebuilds the resources.

# The exported symbol of resourcedirectory.h (VLM_RESOURCE_DIRECTORY_SYMBOL);
# programs must export it for GetModuleHandle(NULL) look-ups.
set(VLM_RESOURCE_DIRECTORY_SYMBOL VlmResourceDirectory CACHE INTERNAL "exported resource table symbol")

function(vlm_resource_sources target)
  cmake_parse_arguments(A "" "RC" "INCLUDES" ${ARGN})
  if(NOT A_RC)
    message(FATAL_ERROR "vlm_resource_sources(${target}): RC <file.rc> is required")
  endif()
  get_filename_component(rc "${A_RC}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(base "${rc}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${base}_rc.cpp")
  set(includes)
  foreach(dir ${A_INCLUDES} ${VLM_INCLUDE_ROOTS})
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND includes -I "${dir}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND vlmrc ${includes} -o "${out}" -d "${out}.d" "${rc}"
    DEPENDS vlmrc "${rc}"
    DEPFILE "${out}.d"
    COMMENT "Compiling resources ${A_RC}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_include_directories(${target} PRIVATE ${VLM_INCLUDE_ROOTS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=${VLM_RESOURCE_DIRECTORY_SYMBOL}")
  endif()
endfunction()

function(vlm_resource_library target)
  cmake_parse_arguments(A "" "OUTPUT;RC" "SOURCES;INCLUDES;LIBS" ${ARGN})
  if(NOT A_OUTPUT OR NOT A_RC)
    message(FATAL_ERROR "vlm_resource_library(${target}): OUTPUT and RC are required")
  endif()
  vlm_shared_library(${target} OUTPUT ${A_OUTPUT} SOURCES ${A_SOURCES} LIBS ${A_LIBS})
  vlm_resource_sources(${target} RC "${A_RC}" INCLUDES ${A_INCLUDES})
endfunction()
