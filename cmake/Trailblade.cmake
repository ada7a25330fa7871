# Build helpers shared by every room of the tree.

add_library(tb_options INTERFACE)
target_compile_options(tb_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                            -Wnon-virtual-dtor -Woverloaded-virtual)
if(TB_WARNINGS_AS_ERRORS)
  target_compile_options(tb_options INTERFACE -Werror)
endif()
if(TB_SANITIZE)
  target_compile_options(tb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(tb_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(tb_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tb_options INTERFACE TB_SOURCE_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")

# tb_library(name SOURCES a.cpp ... DEPS other ...): one static library per room.
function(tb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tb_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TB_ALL_LIBS ${name})
endfunction()

# tb_tests(SOURCES a_test.cpp ... DEPS lib ...): adds the sources to the one test program of the tree, so the
# suite links once instead of once per room. Each room also gets its own program, test_<layer>_<room>, outside
# the default build, for working on one room: `cmake --build build/release --target test_platform_scene`.
function(tb_tests)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(abs "")
  foreach(src ${ARG_SOURCES})
    list(APPEND abs ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  get_filename_component(room ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_filename_component(layer_dir ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  get_filename_component(layer ${layer_dir} NAME)
  add_executable(test_${layer}_${room} EXCLUDE_FROM_ALL ${abs})
  target_link_libraries(test_${layer}_${room} PRIVATE tb_options ${ARG_DEPS} GTest::gtest GTest::gmock
                                                      GTest::gtest_main)
  set_property(GLOBAL APPEND PROPERTY TB_TEST_SOURCES ${abs})
  set_property(GLOBAL APPEND PROPERTY TB_TEST_DEPS ${ARG_DEPS})
endfunction()

function(tb_finish_tests)
  get_property(sources GLOBAL PROPERTY TB_TEST_SOURCES)
  get_property(deps GLOBAL PROPERTY TB_TEST_DEPS)
  if(NOT sources)
    return()
  endif()
  list(REMOVE_DUPLICATES deps)
  add_executable(tb_tests ${sources})
  target_link_libraries(tb_tests PRIVATE tb_options ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(tb_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
