# The page, made by the game's own target: index.html (from web/index.html) with index.js,
# index.wasm and the content packed into index.data (mounted at /assets).
set_target_properties(lanefall PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${LANEFALL_WEB_OUT}")
set(WEB_EXPORTS "_main,_lanefall_automation_run,_lanefall_text_entry_changed,_lanefall_text_entry_submitted")
target_link_options(lanefall PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=${WEB_EXPORTS} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  -sMINIFY_HTML=0  # this emscripten's HTML minifier call is broken (a list inside its command)
  # SDL's audio and timers call these helpers of emscripten's library.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--shell-file=${CMAKE_SOURCE_DIR}/web/index.html"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/page.js"
  # The canvas's drawing buffer at the game's own pixel ratio (BrowserPage::DrawingRatio).
  "--js-library=${CMAKE_SOURCE_DIR}/web/library-pixel-ratio.js")
set_property(TARGET lanefall APPEND PROPERTY LINK_DEPENDS
             "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/page.js"
             "${CMAKE_SOURCE_DIR}/web/library-pixel-ratio.js")

# The battle frame benchmark as a page of its own (scripts/web bench), the same program as the
# desktop's bench_battle_frame.
add_executable(bench_battle_frame EXCLUDE_FROM_ALL bench/battle_frame.cpp)
target_include_directories(bench_battle_frame SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(bench_battle_frame PRIVATE lanefall_all)
set_target_properties(bench_battle_frame PROPERTIES OUTPUT_NAME battle_frame SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench-page")
target_link_options(bench_battle_frame PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
  -sTOTAL_STACK=1048576 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sMINIFY_HTML=0  # this emscripten's HTML minifier call is broken (a list inside its command)
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--shell-file=${CMAKE_SOURCE_DIR}/web/bench.html"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json")
