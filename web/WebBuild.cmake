# The browser build's libraries and settings (included by the top CMakeLists.txt under emcmake).
# scripts/web passes BS_WEB_DEPS (the prefix scripts/web-deps built) and BS_HOST_ASSETS (a native
# build's generated assets with the sounds as Ogg Vorbis: the generators and the converter are host
# programs).
set(BS_WEB_DEPS "" CACHE PATH "Prefix with the browser builds of SDL2, SDL2_ttf, FreeType, libpng, zlib, Ogg, Vorbis, Box2D, libsoxr")
set(BS_HOST_ASSETS "" CACHE PATH "Generated assets of a native build, sounds as Ogg (build-web/assets-ogg)")
if(NOT BS_WEB_DEPS OR NOT EXISTS ${BS_WEB_DEPS}/lib/pkgconfig)
  message(FATAL_ERROR "BS_WEB_DEPS must name the prefix scripts/web-deps printed")
endif()
if(NOT BS_HOST_ASSETS OR NOT EXISTS ${BS_HOST_ASSETS}/rigs)
  message(FATAL_ERROR "BS_HOST_ASSETS must name a native build's generated assets (cmake --build build --target bs_assets)")
endif()
set(BS_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(BS_BUILD_BENCH OFF CACHE BOOL "" FORCE)

set(ENV{PKG_CONFIG_LIBDIR} ${BS_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The prefix counts as part of the target system, so its libraries are found by full path.
list(APPEND CMAKE_FIND_ROOT_PATH ${BS_WEB_DEPS})
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
# Static libraries: the private dependencies are named too, in link order.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng zlib)

# Header-only: the machine's copy (nlohmann-json3-dev), copied on its own so that no host include folder
# reaches the browser compile.
find_path(BS_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${BS_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)
# No threads in the page (scene loading and drawing run on the main thread): nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED)
# engine/io's HTTP uses the page's fetch (HttpFetch.cpp); there is no video decoder in this build.
add_library(PkgConfig::CURL INTERFACE IMPORTED)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
# Nor a FLAC decoder: the page ships its sounds as Ogg Vorbis (engine/audio/FlacDecoderWeb.cpp).
add_library(PkgConfig::FLAC INTERFACE IMPORTED)

# <coroutine> and floating-point <charconv> for this toolchain's standard library.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
# Its clang also warns that the experimental coroutine names it falls back to will go away.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Where the page's in-memory file system holds the assets (see app/CMakeLists.txt's preload list).
set(BS_ASSET_SOURCE_ROOT /bandstage)
set(BS_GENERATED_ASSETS_DIR /bandstage/generated)
set(BS_WEB_ASSETS ${BS_HOST_ASSETS})

# The page is downloaded on every new version: its code is optimised for size (-Oz) rather than speed,
# both when compiling and when the linker optimises the whole program.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Oz>)
