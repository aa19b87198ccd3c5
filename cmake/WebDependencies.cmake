# The browser build's libraries: static archives that scripts/web-deps.sh built with emscripten
# from Debian's source packages, under the same target names as the native build's. They are
# linked by path: a -l name would select one of emscripten's online ports instead.
set(TARVELO_WEB_DEPS "$ENV{TARVELO_WEB_DEPS}" CACHE PATH "Prefix made by scripts/web-deps.sh")
if(NOT EXISTS "${TARVELO_WEB_DEPS}/complete")
  message(FATAL_ERROR "No web dependency prefix at \"${TARVELO_WEB_DEPS}\": run scripts/web.sh")
endif()
set(web_lib ${TARVELO_WEB_DEPS}/lib)
set(web_include ${TARVELO_WEB_DEPS}/include)

function(tarvelo_web_library target)
  cmake_parse_arguments(arg "" "" "ARCHIVES;INCLUDES;LINKS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM arg_ARCHIVES PREPEND ${web_lib}/)
  target_link_libraries(${target} INTERFACE ${arg_ARCHIVES} ${arg_LINKS})
  target_include_directories(${target} SYSTEM INTERFACE ${web_include} ${arg_INCLUDES})
  target_link_options(${target} INTERFACE ${arg_OPTIONS})
endfunction()

# SDL's audio needs two of emscripten's library functions kept (the file names them: a '$'
# does not survive the build tools' quoting).
tarvelo_web_library(SDL2::SDL2 ARCHIVES libSDL2.a INCLUDES ${web_include}/SDL2
  OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-sdl-audio-funcs.json")
tarvelo_web_library(web_png ARCHIVES libpng16.a libjpeg.a libz.a)
tarvelo_web_library(SDL2_image::SDL2_image ARCHIVES libSDL2_image.a LINKS web_png SDL2::SDL2)
tarvelo_web_library(SDL2_ttf::SDL2_ttf ARCHIVES libSDL2_ttf.a libfreetype.a libz.a
  LINKS SDL2::SDL2)
tarvelo_web_library(SDL2_mixer::SDL2_mixer ARCHIVES libSDL2_mixer.a LINKS SDL2::SDL2)
tarvelo_web_library(SQLite::SQLite3 ARCHIVES libsqlite3.a)
tarvelo_web_library(PkgConfig::BULLET ARCHIVES libBulletDynamics.a libBulletCollision.a
  libLinearMath.a INCLUDES ${web_include}/bullet)
tarvelo_web_library(nlohmann_json::nlohmann_json)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser's fetch stands in for libcurl (engine/net/HttpClientFetch.cpp).
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
target_link_options(CURL::libcurl INTERFACE "SHELL:-sFETCH=1")

# Exceptions are off in emscripten unless asked for; the engine throws and catches.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its clang 14 warns on the std::experimental coroutine names (engine/time/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
