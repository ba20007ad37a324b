# Helpers shared by every module's CMakeLists.txt.

function(tavolim_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TAVOLIM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One precompiled header (cmake/pch.h) for every module and test, compiled once: every target
# shares the warnings and the flags it is compiled with, and -Winvalid-pch (an error here) says
# when one no longer does.
function(tavolim_pch_target)
  if(TARGET tavolim_pch)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/tavolim_pch.cpp "// The precompiled header's own translation unit.\n")
  add_library(tavolim_pch STATIC ${CMAKE_BINARY_DIR}/tavolim_pch.cpp)
  target_link_libraries(tavolim_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
  target_precompile_headers(tavolim_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  tavolim_warnings(tavolim_pch)
endfunction()

function(tavolim_use_pch target)
  if(TAVOLIM_PCH)
    tavolim_pch_target()
    target_precompile_headers(${target} REUSE_FROM tavolim_pch)
  endif()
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
  tavolim_use_pch(${name})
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
  tavolim_use_pch(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # A program of which nothing but Qt Test's own initTestCase/cleanupTestCase passed, and something
  # skipped (QSKIP), ran nothing: ctest reports it as skipped instead of passed.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVOLIM_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    SKIP_REGULAR_EXPRESSION "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped")
endfunction()
