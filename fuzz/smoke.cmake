# Included by the main build: builds the fuzz targets with Clang as a build of
# their own (in fuzz/ under the build folder) and gives each a smoke test.
find_program(TEBRA_CLANGXX clang++ REQUIRED)
include(ExternalProject)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TEBRA_CLANGXX} -DTEBRA_WERROR=${TEBRA_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(source ${FUZZ_TARGET_SOURCES})
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${target})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/smoke.sh ${CMAKE_BINARY_DIR}/fuzz/${target} ${name})
endforeach()
