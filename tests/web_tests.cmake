# The web build's unit tests: the suites compiled to WebAssembly with
# GoogleTest built from Debian's sources, run under node on the machine's
# own files (the default world the native build drew, the temporary folder).
set(googletest_sources /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${googletest_sources} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Left out: the suites that run the native programs through a shell (Linux
# processes the module cannot start), and the two that read the desktop GL
# back through calls WebGL does not have (feedback mode, glGetTexImage); the
# page's runs compare the 3D view with the Linux build's instead.
foreach(left_out system/run_test.cpp system/run_outputs_test.cpp system/unit_orders_run_test.cpp
        views/cube_view_test.cpp assets/image_sets_test.cpp)
  # A suite moved or renamed would otherwise stay in, unnoticed until it fails under node.
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${left_out})
    message(FATAL_ERROR "tests/${left_out}, left out of the web build, does not exist")
  endif()
  list(REMOVE_ITEM test_sources ${CMAKE_CURRENT_SOURCE_DIR}/${left_out})
endforeach()
add_executable(tarnwick_tests ${test_sources} ${support_folder}/web_test_main.cpp)
target_include_directories(tarnwick_tests PRIVATE ${support_folder})
target_link_libraries(tarnwick_tests PRIVATE tarnwick_core gtest)
target_compile_definitions(tarnwick_tests PRIVATE TARNWICK_DATA="${TARNWICK_NATIVE_BUILD}")
# Under node no GL context is ever made, so the memory may grow.
list(REMOVE_ITEM web_link_options -sALLOW_MEMORY_GROWTH=0)
target_link_options(tarnwick_tests PRIVATE ${web_link_options} -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(tarnwick_tests PROPERTIES SUFFIX .js)

# Run under node, without the tests that need a window (a page's canvas,
# which node has not; the page runs of system/web_test.sh cover that code) or Linux
# itself: a second process (fork), the process's own descriptor 0, a named
# pipe of the machine's file system.
set(needs_window window_test.* program_test.* recording_test.*
  controls_test.clicks_that_give_no_order_and_select_nothing
  controls_test.crosshair_is_a_plus_sign_eleven_pixels_across
  controls_test.f5_and_f6_switch_mode_buffers_and_window
  controls_test.left_click_selects_the_first_unit_on_the_cell
  controls_test.n_toggles_the_panel_and_moves_it_under_the_cursor
  controls_test.right_click_on_the_panel_edge_orders_and_jumps
  controls_test.right_clicks_beside_the_panel_leave_the_camera
  controls_test.zoom_keys_remake_the_window_the_last_held_wins)
set(needs_linux step_pass_test.a_process_may_end_while_the_passes_still_run
  open_data_file.opens_a_file_as_descriptor_zero_when_standard_input_is_closed
  overworld_map_test.a_name_that_is_no_readable_file_reads_nothing_and_does_not_pause)
list(JOIN needs_window ":" window_filter)
list(JOIN needs_linux ":" linux_filter)
# Node's own fetch would take the module's file name for an address.
add_test(NAME web_unit_tests COMMAND node --no-experimental-fetch $<TARGET_FILE:tarnwick_tests> --gtest_brief=1
  "--gtest_filter=-${window_filter}:${linux_filter}")
set_tests_properties(web_unit_tests PROPERTIES TIMEOUT 600)
