# The page: lanefall.js and lanefall.wasm beside index.html, the content packed into
# lanefall.data (mounted at /assets), the save's folder kept in IndexedDB.
add_executable(lanefall_web app/main.cpp)
target_link_libraries(lanefall_web PRIVATE lanefall_all)
set_target_properties(lanefall_web PROPERTIES OUTPUT_NAME lanefall SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${LANEFALL_WEB_OUT}")
set(WEB_EXPORTS "_main,_lanefall_automation_run,_lanefall_text_entry_changed,_lanefall_key")
target_link_options(lanefall_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sSTACK_SIZE=1048576
  -sEXPORTED_FUNCTIONS=${WEB_EXPORTS} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--shell-file=${CMAKE_SOURCE_DIR}/web/index.html"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/page.js")
set_property(TARGET lanefall_web APPEND PROPERTY LINK_DEPENDS
             "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/page.js")
# emscripten names the page after the .js: copy it to index.html.
add_custom_command(TARGET lanefall_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E rename "${LANEFALL_WEB_OUT}/lanefall.html" "${LANEFALL_WEB_OUT}/index.html")
