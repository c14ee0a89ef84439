# The four programs differ only in the full-screen flag and the test level, fixed here at compile time.
# Each is built into the program's folder and needs the assets and content there.

function(zentora_program name fullscreen test_level)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/shell/main/main.cpp)
  target_compile_definitions(${name} PRIVATE ZENTORA_FULLSCREEN=${fullscreen} ZENTORA_TEST_MODE=${test_level})
  target_link_libraries(${name} PRIVATE zentora_winmain ${ZENTORA_GAME_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZENTORA_DIST})
  zentora_sanitize(${name})
  add_dependencies(${name} zentora_assets zentora_content)
endfunction()

zentora_program(KORU_001 1 0)
zentora_program(KORU_001_window 0 0)
zentora_program(KORU_001_test 0 1)
zentora_program(KORU_001_quicktest 0 2)

# What playing needs and nothing more: the four programs with the assets and content of their folder.
# scripts/play.sh builds only this; the default target builds it with the tests and benchmarks.
add_custom_target(zentora_dist DEPENDS KORU_001 KORU_001_window KORU_001_test KORU_001_quicktest)
