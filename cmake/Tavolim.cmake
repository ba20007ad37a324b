# Helpers shared by every module's CMakeLists.txt.

function(tavolim_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # A class declared `struct` in one place and `class` in another matters to Microsoft's ABI only.
    target_compile_options(${target} PRIVATE -Wno-mismatched-tags)
  endif()
  if(TAVOLIM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The headers nearly every file reads, parsed once a build into a precompiled header instead of
# once a file (their parsing was most of a file's compile). Each file still compiles alone, as
# written: clang reads from the precompiled header only the declarations a file uses, and a header
# the file includes again is skipped by its guard. Only system headers belong here, named with
# angle brackets, so that no path of the checkout reaches the precompiled header.
set(TAVOLIM_PRECOMPILED_PROGRAM
  <QComboBox> <QDate> <QDialog> <QHash> <QLabel> <QLayout> <QLineEdit> <QList> <QObject>
  <QPushButton> <QSqlDatabase> <QSqlError> <QSqlQuery> <QString> <QStringList> <QVariant> <QWidget>
  <algorithm> <functional> <memory> <optional>)
set(TAVOLIM_PRECOMPILED_TESTS ${TAVOLIM_PRECOMPILED_PROGRAM} <QTest>)

# tavolim_precompiled_headers()
# Gives every target of the build one of two precompiled headers, each compiled once: the test
# programs' (with Qt Test) or the program's. Called once, after every folder was added, so that a
# new target needs nothing of its own.
function(tavolim_precompiled_headers)
  foreach(family program tests)
    add_library(tavolim_precompiled_${family} OBJECT ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
    target_link_libraries(tavolim_precompiled_${family} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
    string(TOUPPER ${family} upper)
    target_precompile_headers(tavolim_precompiled_${family} PRIVATE ${TAVOLIM_PRECOMPILED_${upper}})
    tavolim_warnings(tavolim_precompiled_${family})
  endforeach()
  target_link_libraries(tavolim_precompiled_tests PRIVATE Qt6::Test)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(target MATCHES "^tavolim_precompiled_" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      if("Qt6::Test" IN_LIST links OR "tests_support" IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM tavolim_precompiled_tests)
      else()
        target_precompile_headers(${target} REUSE_FROM tavolim_precompiled_program)
      endif()
    endforeach()
  endwhile()
endfunction()

# tavolim_module(<name> [DEPS <targets>...])
# A static library of every .cpp/.h/.ui/.qrc in the calling folder and its subfolders. Only the source
# root is on the include path: code includes "platform/dataset/dataset.h", naming the folder each
# header comes from, so an include against the order of the layers shows in a diff.
function(tavolim_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${M_DEPS})
  tavolim_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY TAVOLIM_APP_MODULES ${name})
endfunction()

# tavolim_test(<name> SOURCES <files>... [LIBS <targets>...] [TIMEOUT <s>])
# A Qt Test executable registered with CTest. Tests get the private server from the environment
# that scripts/test sets, and draw real widgets offscreen.
function(tavolim_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tests_support Qt6::Test ${T_LIBS})
  tavolim_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # Qt Test stops a test function after five minutes of its own: the one limit is CTest's, sized for
  # a busy two-core machine, so Qt Test's is set to it.
  math(EXPR function_timeout "${T_TIMEOUT} * 1000")
  # A program of which nothing but Qt Test's own initTestCase/cleanupTestCase passed, and something
  # skipped (QSKIP), ran nothing: ctest reports it as skipped instead of passed.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVOLIM_SOURCE_DIR=${CMAKE_SOURCE_DIR};QTEST_FUNCTION_TIMEOUT=${function_timeout}"
    SKIP_REGULAR_EXPRESSION "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped")
endfunction()

# tavolim_bench_smoke(<target> [NAME <suffix>] [EXIT_CODES <codes>...] ARGS <arguments>...)
# Runs benchmark <target> at a tiny size as a CTest test, so that a benchmark that no longer runs
# turns the suite red; its figures mean nothing at that size and are not looked at. Its rounds are
# two, never one: a round after the first starts from what the first left behind, and a second
# round that breaks must break the suite. A missed
# goal ends some benchmarks with a code of their own: EXIT_CODES lists the codes that still mean
# "it ran" (0 by default). NAME tells apart several runs of one program.
function(tavolim_bench_smoke target)
  cmake_parse_arguments(S "" "NAME" "EXIT_CODES;ARGS" ${ARGN})
  set(test smoke_${target})
  if(S_NAME)
    set(test ${test}_${S_NAME})
  endif()
  if(NOT S_EXIT_CODES)
    set(S_EXIT_CODES 0)
  endif()
  list(JOIN S_EXIT_CODES " " codes)
  set(rounds_option FALSE)
  foreach(argument IN LISTS S_ARGS)
    if(rounds_option AND argument STREQUAL "1")
      message(FATAL_ERROR "${test}: a smoke run takes two rounds or more (${rounds_option} 1)")
    endif()
    set(rounds_option FALSE)
    if(argument MATCHES "^--(runs|repeat|[a-z-]*rounds)$")
      set(rounds_option ${argument})
    endif()
  endforeach()
  add_test(NAME ${test}
    COMMAND sh -c "\"$0\" \"$@\"; code=$?; for ok in ${codes}; do [ $code -eq $ok ] && exit 0; done; echo \"exit code $code\"; exit 1"
            $<TARGET_FILE:${target}> ${S_ARGS})
  # The tiny size takes seconds on a quiet machine; the limit is for a two-core one busy with
  # other builds, where starting the programs and the server's work take many times as long.
  set_tests_properties(${test} PROPERTIES TIMEOUT 600 LABELS bench-smoke
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVOLIM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
