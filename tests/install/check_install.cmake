# Installs the build in BUILD_DIR into a scratch prefix under WORK_DIR, then builds the consumer in
# CONSUMER_DIR against it twice (find_package, pkg-config) and runs it.
file(REMOVE_RECURSE ${WORK_DIR})
set(Prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE Rc OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
  if(NOT Rc EQUAL 0)
    message(FATAL_ERROR "failed (${Rc}): ${ARGN}\n${Out}${Err}")
  endif()
  set(RunOutput "${Out}" PARENT_SCOPE)
endfunction()

set(Flags "")
if(SANITIZE)
  set(Flags "-fsanitize=address,undefined -fno-sanitize-recover=all")
endif()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${Prefix})

# 1. find_package(vyn CONFIG)
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-build -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${Prefix} -DCMAKE_CXX_FLAGS=${Flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/consumer)
if(NOT RunOutput MATCHES "^[0-9.]+ Grüße Cannot assign a TComponent to a TPersistent")
  message(FATAL_ERROR "unexpected consumer output: ${RunOutput}")
endif()

# 2. pkg-config vyn
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE PcFile ${Prefix}/*/vyn.pc)
get_filename_component(PcDir "${PcFile}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${PcDir})
run(${PKG_CONFIG} --cflags --libs vyn)
string(STRIP "${RunOutput}" PcFlags)
separate_arguments(PcFlags UNIX_COMMAND "${PcFlags}")
separate_arguments(SanFlags UNIX_COMMAND "${Flags}")
get_filename_component(LibDir "${PcDir}" DIRECTORY)
run(${CXX_COMPILER} ${SanFlags} ${CONSUMER_DIR}/consumer.cpp -o ${WORK_DIR}/consumer-pc ${PcFlags}
    -Wl,-rpath,${LibDir})
run(${WORK_DIR}/consumer-pc)
