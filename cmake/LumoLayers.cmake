# A layer is every .cpp file of one folder (not its subfolders), built as one
# static library named lumo_<name>. A folder without sources yet becomes an
# interface library so that the layers above it still link.
function(lumo_add_layer name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(lumo_${name} STATIC ${sources})
    target_include_directories(lumo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(lumo_${name} PUBLIC ${ARG_PUBLIC_DEPS})
  else()
    add_library(lumo_${name} INTERFACE)
    target_include_directories(lumo_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(lumo_${name} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# One GoogleTest program per test folder: tests/<name>/*.cpp -> test_<name>.
function(lumo_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} lumo_fakes GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    LUMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LUMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${name};${ARG_LABELS}")
endfunction()
