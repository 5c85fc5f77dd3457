# Warnings and sanitizers shared by every target of the project.
add_library(docuvio_options INTERFACE)
target_compile_options(docuvio_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2)
target_compile_definitions(docuvio_options INTERFACE
  QT_NO_KEYWORDS)
if(DOCUVIO_SANITIZE)
  target_compile_options(docuvio_options INTERFACE -fsanitize=${DOCUVIO_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(docuvio_options INTERFACE -fsanitize=${DOCUVIO_SANITIZE})
endif()

# docuvio_add_library(name SOURCES...): a static library of the program with the project options.
function(docuvio_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC docuvio_options)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# docuvio_add_test(name SOURCES... LIBS ...): one GoogleTest program, registered with ctest.
function(docuvio_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE docuvio_options GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DOCUVIO_RESOURCES_DIR=${DOCUVIO_RESOURCES_DIR};${T_ENV}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# docuvio_add_bench(name SOURCES... LIBS ...): a benchmark program in build/bench.
function(docuvio_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE docuvio_options ${B_LIBS})
endfunction()
