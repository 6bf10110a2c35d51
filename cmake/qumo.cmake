# Helpers shared by every folder's CMakeLists.

# Precompiled headers (-DQUMO_PCH=ON): the standard library for every library, Qt and QCustomPlot for the ui
# libraries, GoogleTest on top for the tests. Parsing these headers is most of a compile, but one precompiled Qt
# header is some 300 MB: made once per library and per test folder, writing and loading them costs as much CPU
# as they save, so they are off by default.
option(QUMO_PCH "Precompile the standard, Qt and GoogleTest headers" OFF)
set(QUMO_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <sstream> <stdexcept> <string> <string_view> <utility> <vector>)
set(QUMO_PCH_QT <QtWidgets> <QtPrintSupport> <qcustomplot.h>)
set(QUMO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
# ccache compiles files that use a precompiled header only with this sloppiness; without it every such file
# misses the cache.
if(QUMO_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

function(qumo_dir_enabled dir out)
  if(QUMO_DIRS STREQUAL "")
    set(${out} ON PARENT_SCOPE)
  elseif(dir IN_LIST QUMO_DIRS)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# qumo_add_test(<name> SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest executable; each test case becomes a ctest test. Tests find the public recordings through
# QUMO_SHARED_DATA and their own fixtures through QUMO_TEST_DIR.
function(qumo_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUMO_SHARED_DATA="${QUMO_SHARED_DATA}"
    QUMO_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUMO_BUILD_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qumo_test_pch(<target> <pch-target> [QT]): <target> uses the precompiled headers of <pch-target>, which makes
# them on first use. The test programs of one folder share one (same flags, same libraries).
function(qumo_test_pch target pch_target)
  if(NOT QUMO_PCH)
    return()
  endif()
  if(target STREQUAL pch_target)
    set(headers ${QUMO_PCH_STD} ${QUMO_PCH_TEST})
    if(ARGN STREQUAL "QT")
      list(APPEND headers ${QUMO_PCH_QT} <QtTest>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch_target})
  endif()
endfunction()

# qumo_add_library(<name> [LIBS ...]): every .cpp of the calling folder (not its subfolders) becomes one static
# library; the repository root is the include root, so headers are included as "common/numbers.h".
function(qumo_add_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB hdrs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  if(name MATCHES "_ui$")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    if(QUMO_PCH)
      target_precompile_headers(${name} PRIVATE ${QUMO_PCH_STD} ${QUMO_PCH_QT})
    endif()
  elseif(QUMO_PCH)
    target_precompile_headers(${name} PRIVATE ${QUMO_PCH_STD})
  endif()
endfunction()

# qumo_add_folder_tests(LIBS ...): each *_test.cpp of the calling folder becomes its own test program,
# so one area's tests build and run on their own. Extra sources shared by the folder's tests: HELPERS ...
function(qumo_add_folder_tests)
  cmake_parse_arguments(F "" "" "LIBS;HELPERS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  # Folders whose tests link a ui library precompile Qt as well.
  set(qt "")
  foreach(lib IN LISTS F_LIBS)
    if(lib MATCHES "_ui$|^Qt6::|^rrqumo_open$")
      set(qt QT)
    endif()
  endforeach()
  set(pch_target "")
  foreach(t IN LISTS tests)
    get_filename_component(base ${t} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix ${rel})
    qumo_add_test(${prefix}_${base} SOURCES ${t} ${F_HELPERS} LIBS ${F_LIBS})
    if(NOT pch_target)
      set(pch_target ${prefix}_${base})
    endif()
    qumo_test_pch(${prefix}_${base} ${pch_target} ${qt})
  endforeach()
endfunction()
