# What keeps the build quick: a compiler cache when one is installed, and precompiled headers for the standard, Qt and test-framework headers that
# most units include.

# The compiler cache. The cache is keyed on paths relative to the source tree (base_dir and
# the prefix map of ProjectOptions.cmake), so a clone in another folder hits what a build in
# this one left. The precompiled header is always included first (-include), so no define in
# a source can precede it, and no source uses the time macros: the two sloppiness settings
# ccache asks for with precompiled headers cannot serve a stale object here.
find_program(DOCUVIO_CCACHE ccache)
if(DOCUVIO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(docuvio_launcher ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros
    CCACHE_DEPEND=true
    CCACHE_INODECACHE=true
    ${DOCUVIO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${docuvio_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${docuvio_launcher})
endif()

# Precompiled headers. Helper targets parse the headers once each: one for the program and
# its benchmarks, one (with GoogleTest and GoogleMock) for the tests, and one for the tests
# that do not link Qt. Every C++ library and program reuses the one that fits it, chosen by
# docuvio_use_precompiled_headers at the end of the configuration. A header precompiled with
# other options than a unit's (another optimisation level, or -fPIC, which Qt brings) does not
# fit it, so targets built otherwise set DISABLE_PRECOMPILE_HEADERS, and the units without Qt
# or GoogleTest use none.
set(DOCUVIO_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstdio>
  <cstdlib> <cstring> <functional> <map> <memory> <mutex> <optional> <string> <thread>
  <utility> <vector>)
set(DOCUVIO_QT_PCH_HEADERS
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QImage> <QPainter> <QString>
  <QTimer> <QWidget>)
set(DOCUVIO_GTEST_PCH_HEADERS <gmock/gmock.h> <gtest/gtest.h>)

# docuvio_add_pch_helper(name [QT] HEADERS... LIBS...): a helper target that precompiles
# HEADERS with the project options and the usage requirements of LIBS. GCC uses a precompiled
# header only in units that define every macro its helper defined, so with QT it takes Qt
# Core's usage requirements (which every Qt user has) and only the include folders of Qt Gui
# and Widgets, not their macros.
function(docuvio_add_pch_helper name)
  cmake_parse_arguments(P "QT" "" "HEADERS;LIBS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp CONTENT "// Carries the precompiled header.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  target_link_libraries(${name} PRIVATE docuvio_options ${P_LIBS})
  if(P_QT)
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_include_directories(${name} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# Whether `target` links a library whose name matches `pattern`, directly or through the
# libraries it links.
function(docuvio_links target pattern out)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current MATCHES "${pattern}")
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # Only plain target names: a generator expression names no target here.
      if(NOT link MATCHES "[$<>]")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every C++ target under `dir` (recursively) reuses the helper's header that fits it: the
# tests' headers where it links GoogleTest, the program's where it links Qt outside tests/
# (the tests' own code is built at another optimisation level).
function(docuvio_use_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(sources ${target} SOURCES)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR disabled
       OR target MATCHES "^docuvio_.*pch$" OR NOT sources MATCHES "\\.cpp")
      continue()
    endif()
    docuvio_links(${target} "^Qt6::" links_qt)
    docuvio_links(${target} "^GTest::" links_gtest)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
    if(links_gtest AND links_qt)
      target_precompile_headers(${target} REUSE_FROM docuvio_test_pch)
    elseif(links_gtest)
      target_precompile_headers(${target} REUSE_FROM docuvio_plain_test_pch)
    elseif(links_qt AND NOT where MATCHES "^tests")
      target_precompile_headers(${target} REUSE_FROM docuvio_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    docuvio_use_precompiled_headers(${subdir})
  endforeach()
endfunction()
