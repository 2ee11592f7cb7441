# The browser build's libraries, under the targets the desktop build finds on the system, so that
# the packages link the same names. scripts/web builds them into PODIUM_WEB_DEPS: SDL2, Bullet
# (double precision) and SQLite from their Debian sources, and copies of the header-only ones.
set(PODIUM_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Libraries built by scripts/web")
set(web_prefix ${PODIUM_WEB_DEPS}/prefix)
set(web_headers ${PODIUM_WEB_DEPS}/headers)
if(NOT EXISTS ${web_prefix}/lib/libSDL2.a OR NOT EXISTS ${web_headers})
  message(FATAL_ERROR "The browser libraries are missing in ${PODIUM_WEB_DEPS}: build with scripts/web")
endif()

# Exceptions are caught in the game's loaders (JSON, glTF); Emscripten leaves catching off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Standard headers the browser toolchain's C++ library lacks.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
# Those names are deprecated in that library, which the game's sources cannot help.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine that awaits another hands over to it with a tail call (symmetric transfer); the
# WebAssembly tail-call feature is in every current browser.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# -O2 rather than -Os: the work of a race frame took 4-7 ms instead of 9-12 ms in headless Chromium,
# for a 13% larger download. (Routines that await different types in the branches of an if crash
# this clang at -O2; the game keeps to one awaitable there.)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# The pages read the assets from the preloaded file system under /assets.
set(PODIUM_ASSETS_PATH /assets)

function(podium_web_library name)
  cmake_parse_arguments(LIB "" "" "INCLUDES;FIRST_INCLUDES;LIBS;OPTIONS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${LIB_INCLUDES})
  target_include_directories(${name} INTERFACE ${LIB_FIRST_INCLUDES})
  target_link_libraries(${name} INTERFACE ${LIB_LIBS} ${LIB_OPTIONS})
  target_compile_definitions(${name} INTERFACE ${LIB_DEFINES})
endfunction()

# Emscripten's own SDL headers sit among the system ones; ours must be found first.
podium_web_library(SDL2::SDL2 FIRST_INCLUDES ${web_prefix}/include/SDL2 LIBS ${web_prefix}/lib/libSDL2.a)
# WebGL 2 is OpenGL ES 3.0; the renderer's GL loader is answered by a header of ours.
podium_web_library(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/web/include)
podium_web_library(OpenGL::EGL)
podium_web_library(PkgConfig::BULLET INCLUDES ${web_prefix}/include/bullet
  LIBS ${web_prefix}/lib/libBulletDynamics-float64.a ${web_prefix}/lib/libBulletCollision-float64.a
  ${web_prefix}/lib/libLinearMath-float64.a
  DEFINES BT_USE_DOUBLE_PRECISION)
podium_web_library(OpenAL::OpenAL OPTIONS -lopenal)
podium_web_library(PkgConfig::VORBISFILE INCLUDES ${web_prefix}/include
  LIBS ${web_prefix}/lib/libvorbisfile.a ${web_prefix}/lib/libvorbis.a ${web_prefix}/lib/libogg.a)
podium_web_library(PkgConfig::PNG INCLUDES ${web_prefix}/include LIBS ${web_prefix}/lib/libpng16.a ${web_prefix}/lib/libz.a)
podium_web_library(SQLite::SQLite3 INCLUDES ${web_prefix}/include LIBS ${web_prefix}/lib/libsqlite3.a)
podium_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
podium_web_library(glm::glm INCLUDES ${web_headers})
podium_web_library(CLI11::CLI11 INCLUDES ${web_headers})
podium_web_library(Threads::Threads)
# Debian ships stb's and TinyGLTF's implementations compiled into its own libraries; the browser
# build compiles them from the same headers.
add_library(podium_web_stb STATIC ${CMAKE_SOURCE_DIR}/web/StbImplementation.cpp)
target_include_directories(podium_web_stb SYSTEM PUBLIC ${web_headers} ${web_headers}/stb)
podium_web_library(PkgConfig::STB INCLUDES ${web_headers} ${web_headers}/stb LIBS podium_web_stb)
add_library(podium_web_tinygltf STATIC ${CMAKE_SOURCE_DIR}/web/TinyGltfImplementation.cpp)
target_link_libraries(podium_web_tinygltf PUBLIC PkgConfig::STB nlohmann_json::nlohmann_json)
podium_web_library(TinyGLTF::TinyGLTF INCLUDES ${web_headers} LIBS podium_web_tinygltf)

# The UI fonts cut down to the characters the game's texts and assets use (the CJK collection alone
# is 5 MB in full), with Debian's fontTools (the Python of /usr/bin, whatever python3 comes first).
set(web_font_sources
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
file(GLOB_RECURSE web_font_texts CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.txt ${CMAKE_SOURCE_DIR}/assets/*.json
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(web_fonts)
foreach(font ${web_font_sources})
  get_filename_component(font_name ${font} NAME_WE)
  set(subset ${CMAKE_BINARY_DIR}/fonts/${font_name}.ttf)
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/subset-font.py ${font} ${subset}
            ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src
    DEPENDS ${font} ${CMAKE_SOURCE_DIR}/web/subset-font.py ${web_font_texts}
    COMMENT "Cutting ${font_name} down to the game's characters" VERBATIM)
  list(APPEND web_fonts ${subset})
  # The game reads each font at the path the desktop finds it.
  list(APPEND web_font_options "SHELL:--preload-file ${subset}@${font}")
endforeach()
add_custom_target(podium_web_fonts DEPENDS ${web_fonts})

# The game as a page: WebGL 2, the assets packed beside it, our own shell, the stored progress in
# IndexedDB, and a service worker that keeps the files for offline play.
function(podium_web_page target)
  # The link runs Emscripten's JavaScript tools, which need Debian's acorn whatever Node comes first.
  set_target_properties(${target} PROPERTIES SUFFIX .html
    RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -lidbfs.js
    # Debian's emcc calls its HTML minifier wrongly; the shell is small anyway.
    -sMINIFY_HTML=0
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    ${web_font_options}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
  add_dependencies(${target} podium_web_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/storage.js ${web_fonts})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/service-worker.js
            $<TARGET_FILE_DIR:${target}>/service-worker.js VERBATIM)
endfunction()
