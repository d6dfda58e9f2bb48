# The browser build (emscripten): the same targets as the desktop's packages, made from the
# libraries that scripts/web built for the web into LANEFALL_WEB_DEPS, and the header-only ones
# from the system's Debian packages (only their own folders, never /usr/include as a whole).
set(LANEFALL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for the web")
set(LANEFALL_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
set(WEB_HEADERS "${LANEFALL_WEB_DEPS}/include")
set(WEB_LIBS "${LANEFALL_WEB_DEPS}/lib")
set(LANEFALL_ASSETS_PATH "/assets")  # where the page mounts the packed content

# Exceptions are caught in a few places (bad JSON in content and saves). WebAssembly's own
# exceptions cost nothing until one is thrown; emscripten's default, exceptions in JavaScript,
# sends every call that may throw through a JavaScript wrapper, which made the battle half as
# fast again. The whole program is optimised at link time (-flto): another tenth of a frame.
# The browsers: WebAssembly exceptions since Chrome 95, Firefox 100, Safari 15.2.
add_compile_options(-fwasm-exceptions -flto -Wno-deprecated-experimental-coroutine)
# clang 14 takes a coroutine that starts a new run of itself (a repeating routine) for endless
# recursion; the call only makes a new coroutine frame.
add_compile_options(-Wno-infinite-recursion)
add_link_options(-fwasm-exceptions -flto)

# The engine and game archives link whole (their components register from static initialisers).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

function(web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                        INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
                        INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
endfunction()

web_library(nlohmann_json::nlohmann_json INCLUDES "${WEB_HEADERS}/system")
web_library(glm::glm INCLUDES "${WEB_HEADERS}/system")
web_library(Threads::Threads)
web_library(spdlog::spdlog INCLUDES "${WEB_HEADERS}/system"
            DEFINES "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY;SPDLOG_NO_THREAD_ID")
web_library(SQLite::SQLite3 INCLUDES "${WEB_HEADERS}" LIBS "${WEB_LIBS}/libsqlite3.a")
web_library(PkgConfig::SDL2 INCLUDES "${WEB_HEADERS};${WEB_HEADERS}/SDL2"
            LIBS "${WEB_LIBS}/libSDL2.a")
web_library(PkgConfig::SDL2_MIXER INCLUDES "${WEB_HEADERS};${WEB_HEADERS}/SDL2"
            LIBS "${WEB_LIBS}/libSDL2_mixer.a;${WEB_LIBS}/libSDL2.a")
web_library(PkgConfig::GLES OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
set(RECAST_INCLUDE_DIR "${WEB_HEADERS}/recastnavigation")
set(RECAST_LIB "${WEB_LIBS}/libRecast.a")
set(DETOUR_LIB "${WEB_LIBS}/libDetour.a")
set(DETOUR_CROWD_LIB "${WEB_LIBS}/libDetourCrowd.a")
