# Helpers shared by every module's CMakeLists.txt.

function(tavolim_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TAVOLIM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The project's headers that reach one of the library headers whose macros are not for the files
# beside the one including it (the database client library's), directly or through each other.
# Worked out once a configure, over every header of the program.
set(TAVOLIM_PRIVATE_MACRO_HEADERS "mysql\\.h")
function(tavolim_macro_headers out_var)
  get_property(known GLOBAL PROPERTY TAVOLIM_MACRO_HEADERS SET)
  if(NOT known)
    file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/core/*.h ${CMAKE_SOURCE_DIR}/employees/*.h
      ${CMAKE_SOURCE_DIR}/events/*.h ${CMAKE_SOURCE_DIR}/attendance/*.h ${CMAKE_SOURCE_DIR}/reports/*.h
      ${CMAKE_SOURCE_DIR}/app/*.h)
    set(reaching)
    foreach(header IN LISTS headers)
      file(STRINGS ${CMAKE_SOURCE_DIR}/${header} direct REGEX "^#include <(${TAVOLIM_PRIVATE_MACRO_HEADERS})>" LIMIT_COUNT 1)
      if(direct)
        list(APPEND reaching ${header})
      endif()
    endforeach()
    # Through each other: a header including one that reaches the library's reaches it too.
    set(grown TRUE)
    while(grown)
      set(grown FALSE)
      list(JOIN reaching "|" pattern)
      string(REPLACE "." "\\." pattern "${pattern}")
      foreach(header IN LISTS headers)
        if(NOT header IN_LIST reaching AND reaching)
          file(STRINGS ${CMAKE_SOURCE_DIR}/${header} through REGEX "^#include \"(${pattern})\"" LIMIT_COUNT 1)
          if(through)
            list(APPEND reaching ${header})
            set(grown TRUE)
          endif()
        endif()
      endforeach()
    endwhile()
    set_property(GLOBAL PROPERTY TAVOLIM_MACRO_HEADERS "${reaching}")
  endif()
  get_property(reaching GLOBAL PROPERTY TAVOLIM_MACRO_HEADERS)
  set(${out_var} "${reaching}" PARENT_SCOPE)
endfunction()

# tavolim_batches(<name> <sources-variable>)
# Compiles a module's .cpp files sixteen at a time: one file that includes them, so the Qt headers
# they share are parsed once a batch instead of once a file (most of a file's compile). The files
# stay in the target, for moc and uic to read, but are not compiled on their own. A batch names its
# files relative to the source root, so it reads the same in every checkout and a clone elsewhere
# finds its objects in the compiler cache. A file that includes its own moc output compiles alone,
# and so does one that reaches the database client library's header, itself or through one of
# ours, whose macros are not for the files beside it, and one with a file-scope `using namespace`,
# which would reach every file after it in the batch. tests/build_shortcuts reads the batched files
# from batched_sources.txt in the build folder and fails on anything else one of them leaves for the
# files after it: a name declared at file scope in two files of a module, a macro left defined, or
# a file whose preprocessed text differs between its batch and its own compile.
function(tavolim_batches name sources_var)
  tavolim_macro_headers(macro_headers)
  set(private_macros "<(${TAVOLIM_PRIVATE_MACRO_HEADERS})>")
  if(macro_headers)
    list(JOIN macro_headers "|" through)
    string(REPLACE "." "\\." through "${through}")
    string(APPEND private_macros "|\"(${through})\"")
  endif()
  set(batchable)
  foreach(source IN LISTS ${sources_var})
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} alone REGEX "^(#include (\"[^\"]*\\.moc\"|${private_macros})|using namespace )" LIMIT_COUNT 1)
      if(NOT alone)
        list(APPEND batchable ${source})
      endif()
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  set_source_files_properties(${batchable} PROPERTIES HEADER_FILE_ONLY ON)
  set(batches)
  set(index 0)
  set(start 0)
  while(start LESS count)
    list(SUBLIST batchable ${start} 16 part)
    math(EXPR start "${start} + 16")
    set(content "// ${name}: files compiled together (cmake/Tavolim.cmake, tavolim_batches).\n")
    foreach(source IN LISTS part)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND content "#include \"${relative}\"\n")
      set_property(GLOBAL APPEND PROPERTY TAVOLIM_BATCHED_SOURCES
        "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp ${relative}")
    endforeach()
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
    list(APPEND batches ${batch})
    math(EXPR index "${index} + 1")
  endwhile()
  set(${sources_var} ${${sources_var}} ${batches} PARENT_SCOPE)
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
  if(TAVOLIM_BATCHES)
    tavolim_batches(${name} sources)
  endif()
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
