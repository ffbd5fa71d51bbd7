# A module is one source folder built as a static library. Its CMakeLists.txt says
#   qel_module(qel_name DEPS other_targets...)
# and every *.cpp and *.h in that folder (not below) goes in.
set_property(GLOBAL PROPERTY QEL_MODULES "")

set(QEL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

function(qel_module name)
  cmake_parse_arguments(M "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${M_SOURCES})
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

# Tests: one QtTest executable registered with CTest under its prefix name.
#   qel_add_test(NAME prefs_store SOURCES tst_store.cpp LIBS qel_prefs
#                [LABELS unit] [PORTS 13334 18020] [RESOURCE_LOCK name] [TIMEOUT 120] [ENV K=V ...])
function(qel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;PORTS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${QEL_WARNINGS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/native/include)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  qel_port_lock_command(lock_cmd ${T_PORTS})
  add_test(NAME ${T_NAME} COMMAND ${lock_cmd} $<TARGET_FILE:${T_NAME}>)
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
