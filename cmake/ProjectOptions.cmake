# Source paths as the source tree names them: in the log's file names (__FILE__) and in the
# debug information, so no build machine's folder reaches an installed program, and a clone in
# another folder compiles to the same objects.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# Warnings and sanitizers shared by every target of the project.
add_library(docuvio_options INTERFACE)
target_compile_options(docuvio_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wformat=2)
target_compile_definitions(docuvio_options INTERFACE
  QT_NO_KEYWORDS)
# Every unit is built for threads (GStreamer asks for it too): the precompiled headers are then
# valid for every unit, since -pthread defines _REENTRANT, which the standard headers test.
target_compile_options(docuvio_options INTERFACE -pthread)
target_link_options(docuvio_options INTERFACE -pthread)
if(DOCUVIO_SANITIZE)
  # -O1 and line tables only: the sanitizers' reports need no more, and the build takes little
  # over half the time it takes at -O2 with full debug information.
  target_compile_options(docuvio_options INTERFACE -fsanitize=${DOCUVIO_SANITIZE} -fno-omit-frame-pointer
    -O1 -g1)
  target_link_options(docuvio_options INTERFACE -fsanitize=${DOCUVIO_SANITIZE})
endif()

# docuvio_add_library(name SOURCES...): a static library of the program with the project options.
function(docuvio_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC docuvio_options)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# docuvio_add_test(name [QT_MAIN] SOURCES... LIBS ... ENV ...): one GoogleTest program,
# registered with ctest. QT_MAIN runs the tests inside a QApplication (offscreen) on the
# main thread, for code that makes windows or pictures.
function(docuvio_add_test name)
  cmake_parse_arguments(T "QT_MAIN" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT_MAIN)
    set(test_main docuvio_qt_test_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE docuvio_options GTest::gtest ${test_main} GTest::gmock ${T_LIBS})
  if(T_ENV)
    # A program that needs its own environment runs as one test: discovered tests cannot
    # carry more than one variable.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# docuvio_add_bench(name SOURCES... LIBS ...): a benchmark program in build/bench.
function(docuvio_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE docuvio_options ${B_LIBS})
endfunction()

# docuvio_add_ratio_runs(name): runs the test program `name` once more at each device pixel
# ratio of a scaled desktop (QT_SCALE_FACTOR), as tests name_at_ratio_R. Its plain run is the
# one at ratio 1.
set(DOCUVIO_TEST_RATIOS 1.25 1.5 2)
function(docuvio_add_ratio_runs name)
  foreach(ratio IN LISTS DOCUVIO_TEST_RATIOS)
    add_test(NAME ${name}_at_ratio_${ratio} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name}_at_ratio_${ratio} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${ratio}")
  endforeach()
endfunction()
