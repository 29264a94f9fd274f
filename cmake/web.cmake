# The web build, with Debian's Emscripten (cmake --preset web): the program as
# tarnwick.js and tarnwick.wasm, with the default world packed beside them in
# tarnwick.data, for the page in web/.

# Its optimiser and minifier run under node and look for their modules there.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web_bit_cast.h")

option(TARNWICK_WEB_THREADS "Run the step passes' second thread in a web worker (the server must send COOP and COEP)" OFF)
if(TARNWICK_WEB_THREADS)
  # The worker is made before the program starts: one made later would
  # start only when the page's thread next gave the browser its turn, and
  # the first step pass waits for it before that.
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=1)
  set(web_environment web,worker)
else()
  set(web_environment web)
endif()

# The tables allocated at start-up end at 321 MiB of the module's memory:
# the 180 levels (180 MiB), the two path-search contexts (28 MiB), the
# trigonometry tables (27.5 MiB), the definitions (15 MiB) and the rest. The
# module gets a fixed memory with room for what a run keeps besides (its
# frame times, a recording), so that it never has to grow.
set(TARNWICK_WEB_MEMORY_MIB 384 CACHE STRING "The web module's memory in MiB")

# What the program and the tests both need from Emscripten: OpenGL 1.x
# emulated on WebGL, which starts only in a context made through its GLFW, and
# frames and pauses that give the browser its turn (Asyncify). A pause can be
# reached through a pointer (a console command's), so indirect calls are
# instrumented too; leaving them out saved no measurable time.
set(web_link_options
  -sUSE_GLFW=3 -sLEGACY_GL_EMULATION=1
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=${TARNWICK_WEB_MEMORY_MIB}MB -sALLOW_MEMORY_GROWTH=0)

set(TARNWICK_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build/default CACHE PATH
  "The native build's folder, whose make_data drew the default world")

# The page's program: its data folder, /tarnwick in the module's file system,
# packed from the default world the native build drew.
function(web_program_link_options target)
  set(folders bmp_cross bmp_dungeon bmp_item bmp_land bmp_cube bmp_unit bmp_scr bmp_structure map)
  set(preload "")
  foreach(folder ${folders})
    if(NOT EXISTS ${TARNWICK_NATIVE_BUILD}/${folder})
      message(FATAL_ERROR "${TARNWICK_NATIVE_BUILD}/${folder} is missing: build the native program first")
    endif()
    list(APPEND preload "SHELL:--preload-file ${TARNWICK_NATIVE_BUILD}/${folder}@/tarnwick/${folder}")
  endforeach()
  target_link_options(${target} PRIVATE ${web_link_options} -sENVIRONMENT=${web_environment}
    "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS']" ${preload})
  set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS ${TARNWICK_NATIVE_BUILD}/data.stamp)
  # The page that runs it, beside it.
  foreach(file index.html page.js)
    configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
  endforeach()
endfunction()

# The step pass of frame 30 timed in the module, under node (bench/).
function(web_step_pass_tool)
  add_executable(web_step_pass ${CMAKE_SOURCE_DIR}/bench/web_step_pass.cpp)
  target_link_libraries(web_step_pass PRIVATE tarnwick_core)
  target_link_options(web_step_pass PRIVATE ${web_link_options} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  set_target_properties(web_step_pass PROPERTIES SUFFIX .js)
endfunction()
