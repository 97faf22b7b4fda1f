# The browser build (the `web` preset, emscripten's toolchain): the libraries
# come from HC_WEB_DEPS_PREFIX, built from Debian's source packages by
# tools/install-web-deps. Each is made an imported target under the name the
# desktop's find modules give it, and find_package is pointed at those, so
# nothing below this file knows which target it builds for.
# The script's own default place (tools/web/build passes what it printed).
if(DEFINED ENV{HC_WEB_DEPS})
  set(_web_default "$ENV{HC_WEB_DEPS}/prefix")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_web_default "$ENV{XDG_CACHE_HOME}/housecat/web-deps/prefix")
else()
  set(_web_default "$ENV{HOME}/.cache/housecat/web-deps/prefix")
endif()
set(HC_WEB_DEPS_PREFIX "${_web_default}" CACHE PATH "Where tools/install-web-deps installed the browser's libraries")
if(NOT EXISTS "${HC_WEB_DEPS_PREFIX}/.stamps/sdl2")
  message(FATAL_ERROR "No browser libraries in ${HC_WEB_DEPS_PREFIX}: run tools/install-web-deps "
                      "(it prints the prefix to pass as -DHC_WEB_DEPS_PREFIX=...)")
endif()
set(_web_inc "${HC_WEB_DEPS_PREFIX}/include")
set(_web_lib "${HC_WEB_DEPS_PREFIX}/lib")

function(hc_web_library name)
  cmake_parse_arguments(ARG "" "FILE" "INCLUDES;LINK" ${ARGN})
  if(ARG_FILE)
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_web_lib}/${ARG_FILE}")
  else()
    add_library(${name} INTERFACE IMPORTED GLOBAL)
  endif()
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LINK)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LINK}")
  endif()
endfunction()

hc_web_library(nlohmann_json::nlohmann_json INCLUDES "${_web_inc}")
hc_web_library(glm::glm INCLUDES "${_web_inc}")
hc_web_library(SQLite::SQLite3 FILE libsqlite3.a INCLUDES "${_web_inc}")
hc_web_library(SDL2::SDL2 FILE libSDL2.a INCLUDES "${_web_inc};${_web_inc}/SDL2")
hc_web_library(PkgConfig::SDL2_MIXER FILE libSDL2_mixer.a INCLUDES "${_web_inc}/SDL2" LINK SDL2::SDL2)
# WebGL 2 comes with the compiler (GLES3 headers, -sUSE_WEBGL2): no loader.
hc_web_library(PkgConfig::EPOXY)
# The names src/platform/physics links; Bullet is built in double precision,
# as Debian's desktop package is.
hc_web_library(LinearMath-float64 FILE libLinearMath.a INCLUDES "${_web_inc}/bullet")
hc_web_library(BulletCollision-float64 FILE libBulletCollision.a LINK LinearMath-float64)
hc_web_library(BulletDynamics-float64 FILE libBulletDynamics.a LINK BulletCollision-float64)

# find_package() of each finds the targets above.
foreach(pkg nlohmann_json glm SQLite3 SDL2 Bullet)
  string(TOLOWER ${pkg} lower)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake"
       "# Defined by cmake/HcWeb.cmake for the browser build.\nset(${pkg}_FOUND TRUE)\n")
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake"
       "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\n")
endforeach()

# Exceptions: scene and save parsing report bad files by catching them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The game as a page: housecat.js (loader), housecat.wasm, housecat.data (the
# assets and the font, fetched with a progress bar), and beside them the page
# itself from tools/web/, the game's icons and the project's scenarios (run
# with ?script=scenarios/NAME.scenario).
function(hc_web_page target)
  set(page "${CMAKE_BINARY_DIR}/page")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${page}")
  # Page functions the game's code does not call but the page and SDL's audio
  # need; in a file, as their names start with a '$' that no shell keeps.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json"
       "[\"$autoResumeAudioContext\", \"$dynCall\", \"$HcStorage\"]\n")
  set(font_dir /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
    # The frame loop stays the game's own: each frame hands control back to
    # the browser until its next animation frame, and a sync of a file waits
    # for IndexedDB (see the render and storage backends).
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sEXIT_RUNTIME=1 -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
    -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency
    -lidbfs.js
    "--js-library=${PROJECT_SOURCE_DIR}/src/platform/storage/backend/WebStorage.js"
    "--preload-file=${HC_ASSET_DIR}@/assets"
    "--preload-file=${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/platform/storage/backend/WebStorage.js")
  file(GLOB page_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/web/page/*")
  file(GLOB scenarios CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/scenarios/*.scenario"
       "${PROJECT_SOURCE_DIR}/tools/web/scenarios/*.scenario")
  add_custom_target(${target}_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${page}/scenarios" "${page}/icons"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${page}/"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${scenarios} "${page}/scenarios/"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/packaging/icons/256.png"
            "${PROJECT_SOURCE_DIR}/packaging/icons/512.png" "${page}/icons/"
    DEPENDS ${page_files} ${scenarios}
    COMMENT "Putting the page beside the game" VERBATIM)
endfunction()

# What the browser's C++ library lacks and the game uses (see each header).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web-include")
# ... checked by a small program of their own, run with node by tools/web/test.
add_executable(hc_web_shims_test "${PROJECT_SOURCE_DIR}/cmake/web-include/shims_test.cpp")
target_link_options(hc_web_shims_test PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(hc_web_shims_test PROPERTIES SUFFIX ".js")
