# A module is one source folder built as a static library. Its CMakeLists.txt says
#   qel_module(qel_name DEPS other_targets...)
# and every *.cpp and *.h in that folder (not below) goes in.
set_property(GLOBAL PROPERTY QEL_MODULES "")

set(QEL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# The sources of one library share most of their headers, and the QML
# modules' generated sources share even more: compiled in units of up to 16
# they are read once per unit. Parsing headers is most of this build's time.
option(QEL_UNITY_BUILD "Build the libraries and QML modules under src/ as unity units" ON)

# Test sources are not optimised: their long test functions and coroutines
# cost twice the compile time at -O2 and a quarter more at -O1, for nothing
# a test needs (they wait on the code under test, which keeps the build's
# own flags).
set(QEL_TEST_OPTIMIZE $<$<CONFIG:Release>:-O0>)

# One precompiled header (cmake/precompiled.h) shared by the library units and
# the test units: Qt's core headers, QCoro and the JSON library are most of
# what each of them parses. It is made without the QT_*_LIB macros, so it
# fits every unit whatever Qt modules it links: GCC refuses (and
# -Winvalid-pch reports) a precompiled header made with a macro the unit
# lacks, __OPTIMIZE__ among them, hence a second one at the tests' level.
# Small generated sources skip it: loading it costs more than they parse.
option(QEL_PRECOMPILED_HEADER "Share one precompiled header among the library and test units" ON)
set(QEL_PRECOMPILED_INCLUDES)
foreach(lib Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
  list(APPEND QEL_PRECOMPILED_INCLUDES $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
if(QEL_PRECOMPILED_HEADER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(host qel_precompiled qel_precompiled_test)
    add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
    target_include_directories(${host} SYSTEM PRIVATE ${QEL_PRECOMPILED_INCLUDES})
    target_compile_definitions(${host} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(${host} PRIVATE ${QEL_WARNINGS})
    target_precompile_headers(${host} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  endforeach()
  target_compile_options(qel_precompiled_test PRIVATE ${QEL_TEST_OPTIMIZE})
endif()

# Gives target the shared precompiled header (TEST: the one at the tests'
# optimisation); its moc collection skips it. The header's own include
# folders come along, so a unit still compiles should GCC refuse it.
function(qel_use_precompiled target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  set(host qel_precompiled)
  if(P_TEST)
    set(host qel_precompiled_test)
  endif()
  if(NOT TARGET ${host})
    return()
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${QEL_PRECOMPILED_INCLUDES})
  target_precompile_headers(${target} REUSE_FROM ${host})
  get_target_property(dir ${target} BINARY_DIR)
  set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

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
  qel_use_precompiled(${name})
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

# Tests: one QtTest executable registered with CTest under its prefix name.
#   qel_add_test(NAME prefs_store SOURCES tst_store.cpp LIBS qel_prefs
#                [LABELS unit] [PORTS 13334 18020] [RESOURCE_LOCK name] [TIMEOUT 120] [ENV K=V ...]
#                [RUNNER command args...])
# RUNNER runs the test executable through a command (its path is appended last).
#
# Tests are compiled in groups as units (see _qel_finish_test_units): most
# of a test's compile is what it shares with the others. Each test keeps its
# own program and CTest entry.
option(QEL_TEST_UNITY "Compile the tst_*.cpp files of the tests in groups as units" ON)

function(qel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;PORTS;ENV;RUNNER" ${ARGN})
  set(own_sources)
  set(unit_files)
  foreach(src ${T_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(file ${src} NAME)
    string(FIND "${abs}" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    if(QEL_TEST_UNITY AND in_tests EQUAL 0 AND file MATCHES "\\.(cpp|h)$")
      # The folder's unit takes the tests' own files; headers go there too, so
      # their meta-object code is made once.
      list(APPEND unit_files ${abs})
    else()
      list(APPEND own_sources ${src})
    endif()
  endforeach()
  add_executable(${T_NAME} ${own_sources})
  target_compile_options(${T_NAME} PRIVATE ${QEL_WARNINGS} ${QEL_TEST_OPTIMIZE})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/native/include)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  qel_use_precompiled(${T_NAME} TEST)
  if(unit_files)
    set_property(TARGET ${T_NAME} PROPERTY QEL_UNIT_FILES ${unit_files})
    set_property(TARGET ${T_NAME} PROPERTY QEL_OWN_SOURCES ${own_sources})
    get_property(queued GLOBAL PROPERTY QEL_UNIT_TESTS)
    if(NOT queued)
      cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qel_finish_test_units)
    endif()
    set_property(GLOBAL APPEND PROPERTY QEL_UNIT_TESTS ${T_NAME})
  endif()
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

# Gives a test its unit files the usual way: compiled in its own program.
function(_qel_test_alone t)
  get_target_property(files ${t} QEL_UNIT_FILES)
  target_sources(${t} PRIVATE ${files})
endfunction()

# Adds file f to a generated unit: its #include lines (but a moc file's) to
# the unit's head, the file itself inside namespace ns to its body. The unit
# copies those lines, so a change of the file configures again.
function(_qel_unit_add f ns head_var body_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
  set(head "${${head_var}}")
  file(STRINGS ${f} includes REGEX "^#include ")
  foreach(line ${includes})
    if(NOT line MATCHES "\\.moc\"")
      string(APPEND head "${line}\n")
    endif()
  endforeach()
  set(${head_var} "${head}" PARENT_SCOPE)
  set(${body_var} "${${body_var}}namespace ${ns} {\n#include \"${f}\"\n}  // namespace ${ns}\n" PARENT_SCOPE)
endfunction()

# The targets t links directly, for walks down a link tree. Generator
# expressions are left out: LINK_ONLY ones carry no usage requirements, and
# the others name no module of ours.
function(_qel_linked_targets t out)
  get_target_property(type ${t} TYPE)
  get_target_property(imported ${t} IMPORTED)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
    get_target_property(libs ${t} LINK_LIBRARIES)
  endif()
  get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
  set(linked)
  foreach(l ${libs} ${ilibs})
    if(l AND NOT l MATCHES "^\\$<" AND NOT l MATCHES "-NOTFOUND$")
      list(APPEND linked ${l})
    endif()
  endforeach()
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# The application QTEST_MAIN makes for a test: widgets when it links Qt
# Widgets anywhere below, gui when it links Qt Gui, core otherwise (the
# macros those libraries define decide it).
function(_qel_test_app_kind target out)
  set(kind core)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6?::Widgets$")
      set(kind widgets)
      break()
    elseif(t MATCHES "^Qt6?::Gui$")
      set(kind gui)
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    _qel_linked_targets(${t} linked)
    list(APPEND todo ${linked})
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Runs when the whole project is configured, so every setting made on the
# tests after qel_add_test is known. Most of a test's compile is what it
# shares with the others (Qt's, QCoro's and the client's headers and the
# templates they instantiate), so the tst_*.cpp files are compiled in groups
# of about QEL_TEST_UNIT_FILES, a folder's files always in one group: each
# file inside a namespace of its own, its `main` renamed and recorded under
# the test's name (tests/support/test_registry.h); headers are read once,
# before the namespaces, and Q_DECLARE_METATYPE lines (which must stand
# outside any namespace) are hoisted with them. Every test program of a group
# links the group's unit and a main (tests/support/test_main.cpp) that runs
# its own test. A group holds tests of one application kind
# (_qel_test_app_kind), so QTEST_MAIN makes each test the application it
# would make alone. A test compiling sources from outside the tests (a
# library's, built again), a tst file two tests share, or a test defining a
# macro another test of the group defines differently goes elsewhere (alone,
# or to the next group).
set(QEL_TEST_UNIT_FILES 12 CACHE STRING "About how many test files to compile as one unit")

# What must stay unique within a unit, as key@origin entries: the moc file
# name of each tst file (the moc finds it by its bare name), and the classes
# and inline functions the test folders' own headers a test includes define
# (read outside the test's namespace, so two headers defining one name clash).
function(_qel_test_unit_names t out)
  set(names)
  get_target_property(files ${t} QEL_UNIT_FILES)
  foreach(f ${files})
    if(NOT f MATCHES "/tst_[^/]*\\.cpp$")
      continue()
    endif()
    get_filename_component(base ${f} NAME_WE)
    list(APPEND names "moc_${base}@${f}")
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} includes REGEX "^#include \"[^\"]+\\.h\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
      set(header)
      foreach(candidate ${dir}/${inc} ${PROJECT_SOURCE_DIR}/tests/${inc})
        if(NOT header AND EXISTS ${candidate} AND NOT candidate MATCHES "/tests/support/")
          set(header ${candidate})
        endif()
      endforeach()
      if(NOT header)
        continue()
      endif()
      file(STRINGS ${header} defs REGEX "^ *(class|struct) +[A-Za-z_][A-Za-z0-9_]*( +final)? *(:|{|$)|^inline [^(]* [A-Za-z_][A-Za-z0-9_]*\\(")
      foreach(d ${defs})
        if(d MATCHES "^ *(class|struct) +([A-Za-z_][A-Za-z0-9_]*)")
          list(APPEND names "${CMAKE_MATCH_2}@${header}")
        elseif(d MATCHES " ([A-Za-z_][A-Za-z0-9_]*)\\(")
          list(APPEND names "${CMAKE_MATCH_1}@${header}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(_qel_finish_test_units)
  get_property(all_tests GLOBAL PROPERTY QEL_UNIT_TESTS)
  set(seen_files)
  set(shared_files)
  foreach(t ${all_tests})
    get_target_property(files ${t} QEL_UNIT_FILES)
    foreach(f ${files})
      if(f MATCHES "/tst_[^/]*\\.cpp$")
        if(f IN_LIST seen_files)
          list(APPEND shared_files ${f})
        endif()
        list(APPEND seen_files ${f})
      endif()
    endforeach()
  endforeach()

  # Group the tests, in the order they were declared (folder by folder).
  set(groups)
  foreach(t ${all_tests})
    get_target_property(own ${t} QEL_OWN_SOURCES)
    get_target_property(files ${t} QEL_UNIT_FILES)
    set(shares FALSE)
    foreach(f ${files})
      if(f IN_LIST shared_files)
        set(shares TRUE)
      endif()
    endforeach()
    if(own OR shares)
      _qel_test_alone(${t})
      continue()
    endif()
    _qel_test_app_kind(${t} kind)
    get_target_property(folder ${t} SOURCE_DIR)
    get_target_property(defs ${t} COMPILE_DEFINITIONS)
    if(NOT defs)
      set(defs)
    endif()
    if(NOT DEFINED current_${kind})
      set(current_${kind} ${kind}_0)
      set(next_${kind} 1)
      list(APPEND groups ${kind}_0)
    endif()
    set(g ${current_${kind}})
    # A full group closes at a folder's start; a clashing macro closes it now.
    set(clash FALSE)
    foreach(d ${defs})
      string(REGEX REPLACE "=.*" "" name "${d}")
      if(DEFINED def_${g}_${name} AND NOT "${def_${g}_${name}}" STREQUAL "${d}")
        set(clash TRUE)
      endif()
    endforeach()
    _qel_test_unit_names(${t} names)
    foreach(n ${names})
      string(REGEX REPLACE "@.*" "" key "${n}")
      if(DEFINED name_${g}_${key} AND NOT "${name_${g}_${key}}" STREQUAL "${n}")
        set(clash TRUE)
      endif()
    endforeach()
    if(NOT DEFINED count_${g})
      set(count_${g} 0)
    endif()
    if(clash OR (count_${g} GREATER_EQUAL QEL_TEST_UNIT_FILES AND NOT folder STREQUAL "${folder_${g}}"))
      set(g ${kind}_${next_${kind}})
      math(EXPR next_${kind} "${next_${kind}} + 1")
      set(current_${kind} ${g})
      set(count_${g} 0)
      list(APPEND groups ${g})
    endif()
    foreach(d ${defs})
      string(REGEX REPLACE "=.*" "" name "${d}")
      set(def_${g}_${name} "${d}")
    endforeach()
    foreach(n ${names})
      string(REGEX REPLACE "@.*" "" key "${n}")
      set(name_${g}_${key} "${n}")
    endforeach()
    list(APPEND tests_${g} ${t})
    set(folder_${g} ${folder})
    foreach(f ${files})
      if(f MATCHES "/tst_[^/]*\\.cpp$")
        math(EXPR count_${g} "${count_${g}} + 1")
      endif()
    endforeach()
  endforeach()

  foreach(g ${groups})
    list(LENGTH tests_${g} n)
    if(n LESS 2)
      foreach(t ${tests_${g}})
        _qel_test_alone(${t})
      endforeach()
    else()
      _qel_test_unit(qel_tests_${g} ${tests_${g}})
    endif()
  endforeach()
endfunction()

# Compiles the tst_*.cpp files of tests as the one unit `unit` and links
# each of the tests with it.
function(_qel_test_unit unit)
  set(tests ${ARGN})
  set(all_files)
  foreach(t ${tests})
    get_target_property(files ${t} QEL_UNIT_FILES)
    list(APPEND all_files ${files})
  endforeach()
  list(REMOVE_DUPLICATES all_files)

  set(out_dir ${PROJECT_BINARY_DIR}/tests/units)
  set(wrapper ${out_dir}/${unit}.cpp)
  set(head "// Generated: test files compiled as one unit.\n")
  set(body "")
  set(registrations "")
  set(metatypes)
  set(dirs)
  set(index 0)
  foreach(t ${tests})
    get_target_property(files ${t} QEL_UNIT_FILES)
    foreach(f ${files})
      if(NOT f MATCHES "/tst_[^/]*\\.cpp$")
        continue()
      endif()
      math(EXPR index "${index} + 1")
      get_filename_component(dir ${f} DIRECTORY)
      list(APPEND dirs ${dir})
      _qel_unit_add(${f} qel_test_file_${index} head body)
      file(STRINGS ${f} declared REGEX "^Q_DECLARE_METATYPE\\(")
      list(APPEND metatypes ${declared})
      string(APPEND registrations
        "static const bool qel_test_registered_${index} = qel::test::registerTestMain(\"${t}\", &qel_test_file_${index}::qel_test_main);\n")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES metatypes)
  string(APPEND head "#include \"support/test_registry.h\"\n")
  foreach(m ${metatypes})
    string(APPEND head "${m}\n")
  endforeach()
  string(APPEND head "#undef Q_DECLARE_METATYPE\n#define Q_DECLARE_METATYPE(...)\n#define main(...) qel_test_main(__VA_ARGS__)\n")
  # The moc code of the unit's headers is compiled here too, after the
  # tests: on its own it would read the same headers again.
  set(moc_collection ${PROJECT_BINARY_DIR}/${unit}_autogen/mocs_compilation.cpp)
  file(CONFIGURE OUTPUT ${wrapper} CONTENT "${head}${body}#undef main\n${registrations}#include \"${moc_collection}\"\n" @ONLY)

  set(tst_files ${all_files})
  list(FILTER tst_files INCLUDE REGEX "/tst_[^/]*\\.cpp$")
  set_source_files_properties(${tst_files} PROPERTIES HEADER_FILE_ONLY ON)
  # A test file's class is all its moc reads: run on the file alone, without
  # the include folders, it writes the same code as the automatic moc, which
  # reads every header the file includes (nine tenths of the tests' moc
  # time). A file with preprocessor conditions keeps the automatic moc: what
  # they test may be defined in a header.
  set(moc_dir ${out_dir}/${unit}_moc)
  set(lean_mocs)
  foreach(f ${tst_files})
    file(STRINGS ${f} conditions REGEX "^[ \t]*#[ \t]*(if|elif)")
    if(conditions)
      continue()
    endif()
    get_filename_component(base ${f} NAME_WE)
    add_custom_command(OUTPUT ${moc_dir}/${base}.moc
      COMMAND Qt6::moc ${f} -o ${moc_dir}/${base}.moc
      DEPENDS ${f} Qt6::moc
      COMMENT "Moc of ${base}.cpp"
      VERBATIM)
    set_source_files_properties(${f} PROPERTIES SKIP_AUTOMOC ON)
    list(APPEND lean_mocs ${moc_dir}/${base}.moc)
  endforeach()
  add_library(${unit} OBJECT ${wrapper} ${all_files} ${lean_mocs})
  target_include_directories(${unit} PRIVATE ${moc_dir})
  set_source_files_properties(${moc_collection} TARGET_DIRECTORY ${unit} PROPERTIES HEADER_FILE_ONLY ON)
  list(REMOVE_DUPLICATES dirs)
  target_include_directories(${unit} PRIVATE ${dirs})
  target_compile_options(${unit} PRIVATE ${QEL_WARNINGS} ${QEL_TEST_OPTIMIZE})
  qel_use_precompiled(${unit} TEST)
  # Each program links what every test of the group links (the unit holds
  # all their code), without taking the others' compile settings.
  set(link_all)
  foreach(t ${tests})
    get_target_property(libs ${t} LINK_LIBRARIES)
    foreach(l ${libs})
      list(APPEND link_all "$<LINK_ONLY:${l}>")
    endforeach()
    target_link_libraries(${unit} PRIVATE ${libs})
    target_include_directories(${unit} PRIVATE $<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${unit} PRIVATE $<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>)
    get_target_property(deps ${t} MANUALLY_ADDED_DEPENDENCIES)
    if(deps)
      add_dependencies(${unit} ${deps})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES link_all)
  foreach(t ${tests})
    set(entry ${out_dir}/${t}_entry.cpp)
    file(CONFIGURE OUTPUT ${entry} CONTENT "// Generated: the test this program runs.\nextern const char qelTestEntry[] = \"${t}\";\n")
    set_source_files_properties(${entry} TARGET_DIRECTORY ${t} PROPERTIES SKIP_AUTOGEN ON SKIP_PRECOMPILE_HEADERS ON)
    target_sources(${t} PRIVATE ${entry} $<TARGET_OBJECTS:${unit}>)
    target_link_libraries(${t} PRIVATE ${link_all} qel_test_main)
    # All its sources are in the unit: nothing of its own needs the moc.
    set_target_properties(${t} PROPERTIES AUTOMOC OFF)
  endforeach()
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
    _qel_linked_targets(${t} linked)
    list(APPEND todo ${linked})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A statically linked QML module is only found by the engine when the program
# imports its plugin. Linking the plugin library does that: Qt gives each one
# an object that imports it, which goes into every program linking it (no
# source of the program's own to compile).
function(qel_import_qml_modules target)
  _qel_collect_qml_modules(${target} modules)
  set(plugins)
  foreach(m ${modules})
    list(APPEND plugins ${m}plugin)
  endforeach()
  if(plugins)
    target_link_libraries(${target} PRIVATE ${plugins})
  endif()
endfunction()

# Compiles files as units of up to BATCH files each, every file in a
# namespace of its own so that their file-local names never meet; their
# #include lines come first, outside those namespaces. For files that
# define nothing outside their own file (entries that register themselves).
#   qel_namespaced_units(qel_gallery PREFIX gallery BATCH 10 FILES a.cpp b.cpp)
function(qel_namespaced_units target)
  cmake_parse_arguments(N "" "PREFIX;BATCH" "FILES" ${ARGN})
  set(batch 0)
  set(count 0)
  set(head "")
  set(body "")
  set(index 0)
  list(LENGTH N_FILES total)
  foreach(f ${N_FILES})
    math(EXPR index "${index} + 1")
    math(EXPR count "${count} + 1")
    _qel_unit_add(${f} qel_${N_PREFIX}_file_${index} head body)
    if(count EQUAL N_BATCH OR index EQUAL total)
      set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_unit_${batch}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "// Generated: files of ${target} compiled as one unit.\n${head}${body}" @ONLY)
      set_source_files_properties(${out} PROPERTIES SKIP_AUTOGEN ON)
      target_sources(${target} PRIVATE ${out})
      math(EXPR batch "${batch} + 1")
      set(count 0)
      set(head "")
      set(body "")
    endif()
  endforeach()
  set_source_files_properties(${N_FILES} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${N_FILES})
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
