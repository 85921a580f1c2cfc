# The web build's libraries: static archives built by scripts/web-deps into KWAFE_WEB_DEPS, linked
# by path (a -lSDL2_mixer would switch on emscripten's downloading port instead). The targets
# carry the names the native build's packages give, so the engine's CMake files stay the same.
set(KWAFE_WEB_DEPS "" CACHE PATH "prefix made by scripts/web-deps")
if(NOT EXISTS "${KWAFE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No web libraries in '${KWAFE_WEB_DEPS}': run scripts/web-deps (make web does)")
endif()
set(_lib ${KWAFE_WEB_DEPS}/lib)

# C++ exceptions are part of the game's error handling: without them a throw ends the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB SYSTEM INTERFACE ${KWAFE_WEB_DEPS}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${_lib}/libz.a)

add_library(tinyxml_sys INTERFACE)
target_include_directories(tinyxml_sys SYSTEM INTERFACE ${KWAFE_WEB_DEPS}/include)
target_link_libraries(tinyxml_sys INTERFACE ${_lib}/libtinyxml.a)
target_compile_definitions(tinyxml_sys INTERFACE TIXML_USE_STL)

# nlohmann/json is header-only: Debian's headers, copied so that no other system header is seen.
find_path(KWAFE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${KWAFE_JSON_INCLUDE}/nlohmann DESTINATION ${PROJECT_BINARY_DIR}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/include)

# The SDL2 include folder first: a bare <SDL.h> would otherwise find emscripten's SDL 1.2.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${KWAFE_WEB_DEPS}/include/SDL2
  ${KWAFE_WEB_DEPS}/include/freetype2 ${KWAFE_WEB_DEPS}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${_lib}/libSDL2_ttf.a ${_lib}/libSDL2_mixer.a
  ${_lib}/libSDL2_image.a ${_lib}/libfreetype.a ${_lib}/libSDL2.a ${_lib}/libz.a)

# stb_image (the PNG decoder of the SDL device, compiled by engine/sdl/StbPng.cpp): Debian's
# header, copied so that no other system header is seen.
find_path(KWAFE_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${KWAFE_STB_INCLUDE}/stb_image.h DESTINATION ${PROJECT_BINARY_DIR}/include/stb)
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/include/stb)
