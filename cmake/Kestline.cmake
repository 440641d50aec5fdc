# Helpers shared by every subsystem, test and benchmark folder.

set(KL_WARNINGS -Wall -Wextra)
set(KL_PCH_HEADERS <QString> <QStringList> <QList> <QHash> <QMap> <QObject> <vector> <memory> <functional>)

# One precompiled header serves every target: a copy per target costs about 140 MB
# of disk each (debug information included), several gigabytes in all. The extra
# Qt module macros other targets define are not used by these headers, so the
# compiler accepts the shared one (-Winvalid-pch says so if that ever changes).
# KL_SHARED_PCH=OFF keeps a header per target (a build folder made that way stays warm).
if(KL_USE_PCH AND KL_SHARED_PCH)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kl_pch.cpp CONTENT "// Owner of the shared precompiled header.\n")
  add_library(kl_pch OBJECT ${CMAKE_BINARY_DIR}/kl_pch.cpp)
  target_compile_options(kl_pch PRIVATE ${KL_WARNINGS})
  target_link_libraries(kl_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
  set_target_properties(kl_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(kl_pch PRIVATE ${KL_PCH_HEADERS})
endif()

function(kl_apply_common target)
  target_compile_options(${target} PRIVATE ${KL_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(KL_USE_PCH AND KL_SHARED_PCH)
    target_precompile_headers(${target} REUSE_FROM kl_pch)
  elseif(KL_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${KL_PCH_HEADERS})
  endif()
endfunction()

# kl_subsystem(<name> [DEPS <targets...>] [EXCLUDE <files...>])
# Builds src/<name>/*.cpp (generated/ included) into the static library kl_<name>,
# leaving out the EXCLUDE files (named relative to the folder).
function(kl_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  list(TRANSFORM ARG_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A subsystem whose first sources have not arrived yet.
    add_library(kl_${name} INTERFACE)
    target_include_directories(kl_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kl_${name} INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPS})
    return()
  endif()
  add_library(kl_${name} STATIC ${sources})
  kl_apply_common(kl_${name})
  target_link_libraries(kl_${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPS})
endfunction()

# kl_tests(<name> [SHARDS <n>] [DEPS <targets...>])
# Builds tests/<name>/*.cpp into <name>_tests, run headless: one CTest entry, or with
# SHARDS n entries <name>-0 … <name>-(n-1) that split its tests between them, so that
# a long suite runs on several cores. Only the long suites are split, and their
# shards are started first: a fresh build folder has no timings for CTest to
# order by, and a long shard started last would make the whole run wait for it.
function(kl_tests name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/data/")
  if(NOT sources)
    return()
  endif()
  # The suite's data folder is compiled into one generated file only: every
  # other file of the suite then compiles alike in any checkout, and the
  # compiler cache serves it from one worktree to the next.
  set(data_dir_source ${CMAKE_CURRENT_BINARY_DIR}/SuiteDataDir.cpp)
  file(CONFIGURE OUTPUT ${data_dir_source} CONTENT
       "#include \"common/TestSupport.h\"\nQString KlTest::SuiteDataDir() { return QStringLiteral(\"${CMAKE_CURRENT_SOURCE_DIR}/data\"); }\n")
  add_executable(${name}_tests ${sources} ${data_dir_source})
  kl_apply_common(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE kl_testmain ${ARG_DEPS})
  set(environment "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
  # Only a suite that hangs reaches this: a machine loaded with other work
  # stretches a suite's time on the clock several times over (a preview shard
  # that takes minutes alone took twenty beside a dozen busy processes).
  set(timeout 3600)
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}-${shard} COMMAND ${name}_tests)
    set_tests_properties(${name}-${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT ${timeout} COST 1000)
  endforeach()
endfunction()

# kl_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(kl_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kl_apply_common(${name})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
