# Installs the library and tool into scratch prefixes of both usual layouts and builds the consumer
# in CONSUMER_DIR against each, once through find_package and once through pkg-config:
#   1. the build in BUILD_DIR as configured (lib/);
#   2. a build of SOURCE_DIR with Debian's multiarch library directory (lib/x86_64-linux-gnu), as
#      an install into /usr has it.
# In each prefix the installed tool must run without any library path set, and so must the Python
# module when PYTHON is on (imported with PYTHON_EXECUTABLE from <libdir>/python3/dist-packages).
# With GTK_DIALOG on, the installed library must find its save-dialog helper in <libdir>/vyn/.
file(REMOVE_RECURSE ${WORK_DIR})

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
separate_arguments(SanFlags UNIX_COMMAND "${Flags}")
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{LD_LIBRARY_PATH} "")

# Checks the install in Prefix, whose library directory is LibDir (relative to Prefix).
function(check_prefix Prefix LibDir)
  message(STATUS "checking the install in ${Prefix} (library directory ${LibDir})")
  # The tool finds its library through its run path.
  run(${Prefix}/bin/vyn --version)
  if(NOT RunOutput MATCHES "^vyn [0-9.]+\n$")
    message(FATAL_ERROR "installed tool: unexpected output: ${RunOutput}")
  endif()
  # The Python module finds the library through its run path.
  if(PYTHON)
    set(ENV{PYTHONPATH} ${Prefix}/${LibDir}/python3/dist-packages)
    # (Lines, not ";", separate the statements: ";" would split the argument.)
    run(${PYTHON_EXECUTABLE} -c
        "import os, vyn\nprint(vyn.strff(3.14159, 8, 2))\nprint(os.path.dirname(vyn.__file__))")
    unset(ENV{PYTHONPATH})
    if(NOT RunOutput STREQUAL "    3.14\n${Prefix}/${LibDir}/python3/dist-packages\n")
      message(FATAL_ERROR "installed Python module: unexpected output: ${RunOutput}")
    endif()
  endif()
  # The helper answers without a display: the library found and started it.
  if(GTK_DIALOG)
    execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ${Prefix}/bin/vyn save-dialog
                            --backend gtk
                    RESULT_VARIABLE Rc ERROR_VARIABLE Err)
    if(NOT Err STREQUAL "vyn save-dialog: cannot open the display (neither WAYLAND_DISPLAY nor DISPLAY is set)\n")
      message(FATAL_ERROR "installed save-dialog helper not found or not started: ${Err}")
    endif()
  endif()
  if(NOT EXISTS ${Prefix}/share/doc/vyn/LICENSE)
    message(FATAL_ERROR "the licence is not installed in ${Prefix}/share/doc/vyn")
  endif()

  # 1. find_package(vyn CONFIG)
  set(Build ${Prefix}-consumer)
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${Build} -G Ninja -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      -DCMAKE_PREFIX_PATH=${Prefix} -DCMAKE_CXX_FLAGS=${Flags})
  run(${CMAKE_COMMAND} --build ${Build})
  run(${Build}/consumer)
  if(NOT RunOutput MATCHES "^[0-9.]+ Grüße Cannot assign a TComponent to a TPersistent")
    message(FATAL_ERROR "unexpected consumer output: ${RunOutput}")
  endif()

  # 2. pkg-config vyn: the directories it names are the prefix's own.
  set(ENV{PKG_CONFIG_PATH} ${Prefix}/${LibDir}/pkgconfig)
  foreach(Pair "includedir;${Prefix}/include" "libdir;${Prefix}/${LibDir}")
    list(GET Pair 0 Variable)
    list(GET Pair 1 Expected)
    run(${PKG_CONFIG} --variable=${Variable} vyn)
    string(STRIP "${RunOutput}" Got)
    get_filename_component(Got "${Got}" REALPATH)
    get_filename_component(Expected "${Expected}" REALPATH)
    if(NOT Got STREQUAL Expected)
      message(FATAL_ERROR "pkg-config ${Variable}: ${Got}, expected ${Expected}")
    endif()
  endforeach()
  run(${PKG_CONFIG} --cflags --libs vyn)
  string(STRIP "${RunOutput}" PcFlags)
  separate_arguments(PcFlags UNIX_COMMAND "${PcFlags}")
  run(${CXX_COMPILER} ${SanFlags} ${CONSUMER_DIR}/consumer.cpp -o ${Prefix}-consumer-pc ${PcFlags}
      -Wl,-rpath,${Prefix}/${LibDir})
  run(${Prefix}-consumer-pc)
endfunction()

# Layout 1: the build as it is.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/local)
file(GLOB_RECURSE PcFile ${WORK_DIR}/local/*/vyn.pc)
get_filename_component(PcDir "${PcFile}" DIRECTORY)
get_filename_component(LibDir "${PcDir}" DIRECTORY)
file(RELATIVE_PATH LibDir ${WORK_DIR}/local ${LibDir})
check_prefix(${WORK_DIR}/local ${LibDir})

# Layout 2: a multiarch library directory. Its build tree is kept between runs (only the library
# and the tool are built).
set(MultiarchBuild ${WORK_DIR}-multiarch-build)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${MultiarchBuild} -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu -DVYN_BUILD_TESTS=OFF -DVYN_SANITIZE=${SANITIZE}
    -DVYN_PYTHON=${PYTHON} -DPython3_EXECUTABLE=${PYTHON_EXECUTABLE})
set(Targets vynbase vyn)
if(PYTHON)
  list(APPEND Targets vyn_python)
endif()
run(${CMAKE_COMMAND} --build ${MultiarchBuild} --target ${Targets})
run(${CMAKE_COMMAND} --install ${MultiarchBuild} --prefix ${WORK_DIR}/usr)
check_prefix(${WORK_DIR}/usr lib/x86_64-linux-gnu)
