# A module is one source folder built as a static library. Its CMakeLists.txt says
#   qel_module(qel_name DEPS other_targets...)
# and every *.cpp and *.h in that folder (not below) goes in.
set_property(GLOBAL PROPERTY QEL_MODULES "")

set(QEL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# The sources of one library share most of their headers, and the QML
# modules' generated sources share even more: compiled in units of up to 16
# they are read once per unit. Parsing headers is most of this build's time.
option(QEL_UNITY_BUILD "Build the libraries and QML modules under src/ as unity units" ON)

function(qel_module name)
  cmake_parse_arguments(M "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${M_SOURCES})
  # moc only looks again when a file it already knows changes: a header added
  # to the folder (a new QML_ELEMENT) would stay unseen. When the folder's
  # file list differs from the last configure, its moc step starts over.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL "${srcs}")
    file(WRITE ${list_file} "${srcs}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/native/include)
  target_compile_options(${name} PRIVATE ${QEL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY QEL_MODULES ${name})
endfunction()

# Tests on fixed loopback ports (13334 the core's mixed port, 18020 the helper,
# ...) run one at a time per port: a CTest resource lock inside one suite, and
# a lock file per port under /tmp across every suite on the machine, so two
# checkouts can run their suites at once. The lock is held by flock around the
# test; -o keeps it out of the processes the test starts (a detached helper
# must not hold the port's lock after its test ends). Ports are taken in
# ascending order, so two tests needing the same ports never wait on each other.
find_program(QEL_FLOCK flock)
function(qel_port_lock_command out)
  set(ports ${ARGN})
  list(SORT ports COMPARE NATURAL)
  set(cmd)
  if(QEL_FLOCK)
    foreach(p ${ports})
      list(APPEND cmd ${QEL_FLOCK} -o /tmp/qel-test-port-${p}.lock)
    endforeach()
  endif()
  set(${out} ${cmd} PARENT_SCOPE)
endfunction()

function(qel_port_resource_locks out)
  set(locks)
  foreach(p ${ARGN})
    list(APPEND locks port${p})
  endforeach()
  set(${out} ${locks} PARENT_SCOPE)
endfunction()

# Test sources are optimised less than the product: their long test functions
# and coroutines cost more than twice the compile time at -O2, for nothing a
# test needs. The code under test keeps the build's own flags.
set(QEL_TEST_OPTIMIZE $<$<CONFIG:Release>:-O1>)

# Tests: one QtTest executable registered with CTest under its prefix name.
#   qel_add_test(NAME prefs_store SOURCES tst_store.cpp LIBS qel_prefs
#                [LABELS unit] [PORTS 13334 18020] [RESOURCE_LOCK name] [TIMEOUT 120] [ENV K=V ...]
#                [RUNNER command args...])
# RUNNER runs the test executable through a command (its path is appended last).
function(qel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;PORTS;ENV;RUNNER" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${QEL_WARNINGS} ${QEL_TEST_OPTIMIZE})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/native/include)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  qel_port_lock_command(lock_cmd ${T_PORTS})
  qel_import_qml_modules(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${lock_cmd} ${T_RUNNER} $<TARGET_FILE:${T_NAME}>)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QEL_TEST=1;${T_ENV}")
  qel_port_resource_locks(port_locks ${T_PORTS})
  set(locks ${T_RESOURCE_LOCK} ${port_locks})
  if(locks)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# A folder's QML module, on the library qel_module() made for it:
#   qel_qml_module(qel_home URI Qel.Home [RESOURCES files...])
# Every qml/*.qml of the folder goes in, loadable as
# qrc:/qt/qml/<URI as path>/<File>.qml; the folder's QML_ELEMENT and
# QML_SINGLETON classes are registered under the URI. Executables and tests
# that link the library get the module imported (qel_import_qml_modules).
function(qel_qml_module target)
  cmake_parse_arguments(Q "" "URI" "RESOURCES" ${ARGN})
  if(NOT Q_URI)
    message(FATAL_ERROR "qel_qml_module(${target}): URI is required")
  endif()
  file(GLOB qml_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml)
  list(SORT qml_files)
  foreach(q ${qml_files})
    get_filename_component(n ${q} NAME)
    set_source_files_properties(${q} PROPERTIES QT_RESOURCE_ALIAS ${n})
  endforeach()
  string(REPLACE "." "/" uri_path ${Q_URI})
  string(REPLACE "." "_" plugin_class ${Q_URI})
  set(deps)
  if(NOT Q_URI STREQUAL "Qel.Ui")
    set(deps DEPENDENCIES Qel.Ui)
  endif()
  qt_add_qml_module(${target}
    URI ${Q_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    QML_FILES ${qml_files}
    RESOURCES ${Q_RESOURCES}
    ${deps}
    NO_LINT)
  # The generated type registration includes the headers by their bare names.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY QEL_QML_PLUGIN_CLASS ${plugin_class}Plugin)
  set_property(GLOBAL APPEND PROPERTY QEL_QML_MODULES ${target})
endfunction()

# Collects the QML modules among target's linked libraries (all the way down).
function(_qel_collect_qml_modules target out)
  set(seen)
  set(todo ${target})
  set(found)
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(cls ${t} QEL_QML_PLUGIN_CLASS)
    if(cls)
      list(APPEND found ${t})
    endif()
    get_target_property(type ${t} TYPE)
    set(libs)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l ${libs} ${ilibs})
      if(l AND NOT l MATCHES "^\\$<" AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A statically linked QML module is only found by the engine when the program
# imports its plugin. This gives an executable the imports of every QML
# module it links, in a generated source file; nothing when it links none.
function(qel_import_qml_modules target)
  _qel_collect_qml_modules(${target} modules)
  if(NOT modules)
    return()
  endif()
  set(content "// Generated: the QML modules ${target} links.\n#include <QtQml/qqmlextensionplugin.h>\n")
  set(plugins)
  foreach(m ${modules})
    get_target_property(cls ${m} QEL_QML_PLUGIN_CLASS)
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${cls})\n")
    list(APPEND plugins ${m}plugin)
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_imports.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  target_sources(${target} PRIVATE ${file})
  target_link_libraries(${target} PRIVATE ${plugins})
endfunction()

# A test of screens: qel_add_test with the UI harness (tests/support/screen_harness.h)
# linked, the `ui` label, and a real window on an X display of its own
# (tests/support/own_display.sh), so that tests running beside it never take
# its activation or focus. RUNNER replaces that runner with one that starts
# its own display too.
#   qel_add_ui_test(NAME home_page SOURCES tst_home_page.cpp LIBS qel_home)
function(qel_add_ui_test)
  cmake_parse_arguments(U "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;PORTS;RESOURCE_LOCK;RUNNER" ${ARGN})
  if(NOT U_RUNNER)
    set(U_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/own_display.sh)
  endif()
  set(extra RUNNER ${U_RUNNER})
  if(U_TIMEOUT)
    list(APPEND extra TIMEOUT ${U_TIMEOUT})
  endif()
  if(U_PORTS)
    list(APPEND extra PORTS ${U_PORTS})
  endif()
  if(U_RESOURCE_LOCK)
    list(APPEND extra RESOURCE_LOCK ${U_RESOURCE_LOCK})
  endif()
  qel_add_test(NAME ${U_NAME} SOURCES ${U_SOURCES} LIBS qel_test_ui ${U_LIBS} LABELS ui ${extra}
    ENV QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic ${U_ENV})
endfunction()
