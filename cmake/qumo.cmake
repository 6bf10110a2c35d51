# Helpers shared by every folder's CMakeLists.

# Unity builds (-DQUMO_UNITY=ON, the default): each library and each test program is compiled in batches of
# its sources, one compiler run a batch. Most of a compile is parsing the Qt and QCustomPlot headers, so this
# makes a full build several times cheaper. The dev preset turns it off, so that a file missing an include of its
# own still fails there.
option(QUMO_UNITY "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${QUMO_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

function(qumo_dir_enabled dir out)
  if(QUMO_DIRS STREQUAL "")
    set(${out} ON PARENT_SCOPE)
  elseif(dir IN_LIST QUMO_DIRS)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# qumo_add_test(<name> SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest program; each test case becomes a ctest test, run as a process of its own. Tests find the public
# recordings through QUMO_SHARED_DATA and their own fixtures through QUMO_TEST_DIR.
function(qumo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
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
  endif()
endfunction()

# qumo_add_folder_tests(LIBS ...): the *_test.cpp files of the calling folder make one test program, named after
# the folder (tests/analysis/shell -> analysis_shell_tests). Extra sources shared by the folder's tests: HELPERS ...
# A test file that needs a program of its own (another application set-up) is listed under OWN; its program is
# named after the file.
function(qumo_add_folder_tests)
  cmake_parse_arguments(F "" "" "LIBS;HELPERS;OWN" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  foreach(own IN LISTS F_OWN)
    list(REMOVE_ITEM tests "${CMAKE_CURRENT_SOURCE_DIR}/${own}")
    get_filename_component(base ${own} NAME_WE)
    qumo_add_test(${prefix}_${base} SOURCES ${own} ${F_HELPERS} LIBS ${F_LIBS})
  endforeach()
  qumo_add_test(${prefix}_tests SOURCES ${tests} ${F_HELPERS} LIBS ${F_LIBS})
endfunction()
