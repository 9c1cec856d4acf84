# One static library per layer. A layer is a list of folders under src/: DIRS are taken
# one level deep, RDIRS with every sub-folder. New files are picked up without editing lists.
# The heavy third-party headers almost every file includes, compiled once per library
# (KV_PCH=OFF builds without them, to check that each file includes what it uses).
option(KV_PCH "Precompiled headers for the heavy third-party headers" ON)
set(KV_PCH_CORE <QString> <QObject> <QList> <QMap> <QDateTime> <QPointer> <functional> <memory> <optional>
    <vector> <nlohmann/json.hpp> <boost/multiprecision/cpp_int.hpp> <qcoro/qcorotask.h>)
set(KV_PCH_WIDGETS <QWidget> <QLabel> <QVBoxLayout> <QHBoxLayout> <QPushButton> <QPainter> <QScrollArea>
    <QMouseEvent>)
set(KV_PCH_TESTS <gtest/gtest.h> <QTest>)

# A library's files compiled in batches of KV_UNITY_BATCH, each batch one translation unit: the
# headers and the templates they instantiate (nlohmann, Qt, QCoro) are then compiled once per batch
# rather than once per file, which is most of a file's compile time. KV_UNITY=OFF compiles every
# file alone (to check that each includes what it uses, and that no file-local name of one file
# clashes with another's).
option(KV_UNITY "Compile each library's files in batches (unity build)" ON)
set(KV_UNITY_BATCH 8 CACHE STRING "Files per batch of a unity build")

function(kv_use_unity target)
  if(KV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH})
    # Inside a batch each file is an included one, so GCC takes a coroutine frame or a class that
    # holds a type of the file's anonymous namespace for one that leaks it out of a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(kv_use_pch target)
  if(KV_PCH)
    target_precompile_headers(${target} PRIVATE ${KV_PCH_CORE} ${ARGN})
  endif()
endfunction()

function(kv_layer name)
  cmake_parse_arguments(A "WIDGETS" "" "DIRS;RDIRS;DEPS;RESOURCES" ${ARGN})
  set(files)
  foreach(d IN LISTS A_DIRS)
    file(GLOB f CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${d}/*.cpp ${PROJECT_SOURCE_DIR}/src/${d}/*.h)
    list(APPEND files ${f})
  endforeach()
  foreach(d IN LISTS A_RDIRS)
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${d}/*.cpp ${PROJECT_SOURCE_DIR}/src/${d}/*.h)
    list(APPEND files ${f})
  endforeach()
  list(FILTER files INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp ${files})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A layer that has no code yet still links its dependencies through.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${files} ${A_RESOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_definitions(${name} PUBLIC KV_APP_VERSION="${PROJECT_VERSION}")
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(A_WIDGETS)
    kv_use_pch(${name} ${KV_PCH_WIDGETS})
  else()
    kv_use_pch(${name})
  endif()
  kv_use_unity(${name})
endfunction()

# A test executable per layer: every *.cpp of tests/<dir>, with the shared test main.
function(kv_test_layer name)
  cmake_parse_arguments(A "UI" "" "DIR;DEPS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${A_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${A_DIR}/*.h)
  if(NOT files)
    return()
  endif()
  add_executable(${name} ${files})
  if(A_UI)
    set(main kv_test_main_ui)
  else()
    set(main kv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} kv_test_support ${main} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(A_UI)
    kv_use_pch(${name} ${KV_PCH_TESTS} ${KV_PCH_WIDGETS})
  else()
    kv_use_pch(${name} ${KV_PCH_TESTS})
  endif()
  # One variable in each property: a list here would be split into separate properties. The test
  # mains set QT_QPA_PLATFORM themselves. A case ends itself at its time limit of 120 s, printing
  # its stacks (tests/support/crash_stack.h); ctest's time-out, whose SIGKILL leaves no trace, comes
  # 15 s later, for the stacks to be written.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ENVIRONMENT_MODIFICATION "KV_TEST_TIME_LIMIT_S=set:120"
    TIMEOUT 135)
endfunction()
