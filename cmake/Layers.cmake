# The layers, each a target whose include root holds only the folders it may see, so an
# include that runs against the layering fails to compile however it is spelt. A root is a
# folder of the build tree that mirrors each visible source folder file by file (real
# folders, one symbolic link per file: include/<layer>/engine/core/World.h -> <source>/...),
# and every source of a layer is compiled from its mirror there. So a ".." in an include
# ("engine/../game/Screw.h", or "../../game/Screw.h" beside the including file) climbs the
# root's own folders, never out of it into the source tree. Includes keep their spelling
# ("engine/core/World.h").
set(TARVELO_SEES_engine engine)
set(TARVELO_SEES_sdk ${TARVELO_SEES_engine} sdk)
# game/, screens/, ads/ and services/ call each other by design: one library in four folders.
set(TARVELO_SEES_game ${TARVELO_SEES_sdk} game screens ads services)
set(TARVELO_SEES_content ${TARVELO_SEES_game} content)
set(TARVELO_SEES_app ${TARVELO_SEES_content} app)
# Tools, tests and benchmarks stand beside the game and may see all of it.
set(TARVELO_SEES_devserver ${TARVELO_SEES_engine} tools/devserver)
set(TARVELO_SEES_levelcheck ${TARVELO_SEES_content} tools/levelcheck tools/devserver)
set(TARVELO_SEES_levelgen ${TARVELO_SEES_levelcheck} tools/levelgen)
set(TARVELO_SEES_tests ${TARVELO_SEES_app} tools tests)
set(TARVELO_SEES_bench ${TARVELO_SEES_app} tools/devserver)
set(TARVELO_LAYERS engine sdk game content app devserver levelcheck levelgen tests bench)

# Inside the engine, its modules bottom up: each sees itself and the modules before it, and
# its sources compile against a root of those alone. A module of several folders is one by
# design: the World owns the clocks, the routine scheduler and the tween runner and steps
# them in its frame, and a routine resumes a component (core, time, tween); the render
# system draws the canvases' widgets, which draw with render's primitives (render, ui).
set(TARVELO_ENGINE_MODULES core physics input json store net audio render image app web)
set(TARVELO_MODULE_core core time tween)
set(TARVELO_MODULE_render render ui)
foreach(module ${TARVELO_ENGINE_MODULES})
  if(NOT DEFINED TARVELO_MODULE_${module})
    set(TARVELO_MODULE_${module} ${module})
  endif()
endforeach()

# Third-party headers a layer may include (the engine's own libraries are private to it).
# Every other one is shadowed in the layer's compile by a header that stops the build with
# the rule (<httplib.h> in game/ says "the game layer may not use cpp-httplib").
set(TARVELO_USES_engine SDL Bullet SQLite curl)
set(TARVELO_USES_app SDL)
set(TARVELO_USES_devserver cpp-httplib)
set(TARVELO_USES_levelcheck SDL cpp-httplib)
set(TARVELO_USES_levelgen SDL cpp-httplib)
# Tests and benchmarks reach inside the engine, its libraries too.
set(TARVELO_USES_tests SDL Bullet SQLite curl cpp-httplib GoogleTest)
set(TARVELO_USES_bench SDL Bullet SQLite curl cpp-httplib GoogleBenchmark)
set(TARVELO_LIBRARIES SDL Bullet SQLite curl cpp-httplib GoogleTest GoogleBenchmark)
# Each library's headers as a file of its system folder names them (a glob under a folder).
set(TARVELO_HEADERS_SDL SDL2/*.h)
set(TARVELO_HEADERS_Bullet bullet/*.h)
set(TARVELO_HEADERS_SQLite sqlite3.h sqlite3ext.h)
set(TARVELO_HEADERS_curl curl/*.h)
set(TARVELO_HEADERS_cpp-httplib httplib.h)
set(TARVELO_HEADERS_GoogleTest gtest/*.h gmock/*.h)
set(TARVELO_HEADERS_GoogleBenchmark benchmark/*.h)

# Adding a header re-runs the configure step, which mirrors it.
file(GLOB_RECURSE TARVELO_MIRRORED CONFIGURE_DEPENDS LIST_DIRECTORIES false
     ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/sdk/*.h ${PROJECT_SOURCE_DIR}/game/*.h
     ${PROJECT_SOURCE_DIR}/screens/*.h ${PROJECT_SOURCE_DIR}/ads/*.h
     ${PROJECT_SOURCE_DIR}/services/*.h ${PROJECT_SOURCE_DIR}/content/*.h
     ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)

# Makes include/<name> afresh (once per configure run): a mirror of each folder given.
function(tarvelo_root name)
  get_property(made GLOBAL PROPERTY TARVELO_ROOTS)
  if(name IN_LIST made)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVELO_ROOTS ${name})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    execute_process(COMMAND cp -Rs ${PROJECT_SOURCE_DIR}/${folder} ${parent}/
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not mirror ${folder} into ${root}")
    endif()
  endforeach()
endfunction()

# The shadowing headers of a layer: include/denied/<layer>/<header> for each library the
# layer may not use.
function(tarvelo_denied layer out)
  set(dir ${PROJECT_BINARY_DIR}/include/denied/${layer})
  get_property(made GLOBAL PROPERTY TARVELO_DENIED)
  if(NOT layer IN_LIST made)
    set_property(GLOBAL APPEND PROPERTY TARVELO_DENIED ${layer})
    file(REMOVE_RECURSE ${dir})
    foreach(library ${TARVELO_LIBRARIES})
      if(library IN_LIST TARVELO_USES_${layer})
        continue()
      endif()
      set(text "#error \"the ${layer} layer may not use ${library} (cmake/Layers.cmake)\"\n")
      foreach(pattern ${TARVELO_HEADERS_${library}})
        file(GLOB headers RELATIVE /usr/include /usr/include/${pattern})
        list(APPEND headers ${pattern})
        list(FILTER headers EXCLUDE REGEX "\\*")
        foreach(header ${headers})
          file(WRITE ${dir}/${header} "${text}")
          if(header MATCHES "^SDL2/(.*)") # spelt both ways
            file(WRITE ${dir}/${CMAKE_MATCH_1} "${text}")
          elseif(header MATCHES "^bullet/(.*)")
            file(WRITE ${dir}/${CMAKE_MATCH_1} "${text}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Gives `target` the include root of `layer` (one of TARVELO_LAYERS); its users see it too.
# The engine's own sources see only their module's root.
function(tarvelo_layer target layer)
  tarvelo_root(${layer} ${TARVELO_SEES_${layer}})
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  if(layer STREQUAL "engine")
    target_include_directories(${target} INTERFACE ${root})
    tarvelo_engine_modules()
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  if(NOT EMSCRIPTEN)
    tarvelo_denied(${layer} denied)
    target_include_directories(${target} PRIVATE ${denied})
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVELO_LAYER_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY TARVELO_LAYER ${layer})
  tarvelo_layer_probe(${target} ${layer})
endfunction()

# The roots of the engine's modules: include/engine.<module>, and a probe in each module's
# folder there that fails the build if the root, or a ".." beside the module's own files,
# shows a module above it or anything outside the engine.
function(tarvelo_engine_modules)
  set(below)
  set(above ${TARVELO_ENGINE_MODULES})
  foreach(module ${TARVELO_ENGINE_MODULES})
    list(REMOVE_ITEM above ${module})
    list(APPEND below ${TARVELO_MODULE_${module}})
    set(folders ${below})
    list(TRANSFORM folders PREPEND engine/)
    tarvelo_root(engine.${module} ${folders})
    set(text "// Made by cmake/Layers.cmake: what the engine's ${module} module sees.\n")
    foreach(other ${TARVELO_ENGINE_MODULES})
      set(visible 1)
      if(other IN_LIST above)
        set(visible 0)
      endif()
      foreach(folder ${TARVELO_MODULE_${other}})
        file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine/${folder}/*.h)
        if(NOT headers)
          continue()
        endif()
        list(SORT headers)
        list(GET headers 0 header)
        string(REPLACE "engine/" "../" beside ${header})
        string(APPEND text "#if __has_include(\"${header}\") != ${visible} || "
                           "__has_include(\"${beside}\") != ${visible}\n"
                           "#error \"the engine's ${module} module must${visible} see ${folder}/\"\n"
                           "#endif\n")
      endforeach()
    endforeach()
    list(GET TARVELO_MODULE_${module} 0 home)
    string(APPEND text "#if __has_include(\"../../game/Screw.h\") || "
                       "__has_include(\"engine/../game/Screw.h\")\n"
                       "#error \"the engine's ${module} module sees the game through ..\"\n#endif\n")
    string(REPLACE "must0" "must not" text "${text}")
    string(REPLACE "must1" "must" text "${text}")
    set(probe ${PROJECT_BINARY_DIR}/include/engine.${module}/engine/${home}/ModuleProbe.cpp)
    file(CONFIGURE OUTPUT ${probe} CONTENT "${text}")
    add_library(tarvelo_probe_engine_${module} OBJECT ${probe})
    target_include_directories(tarvelo_probe_engine_${module} PRIVATE
                               ${PROJECT_BINARY_DIR}/include/engine.${module})
  endforeach()
endfunction()

# The module of an engine source ("engine/render/Camera.cpp" -> render).
function(tarvelo_module_of rel out)
  set(${out} "" PARENT_SCOPE)
  if(rel MATCHES "^engine/([^/]+)/")
    foreach(module ${TARVELO_ENGINE_MODULES})
      if(CMAKE_MATCH_1 IN_LIST TARVELO_MODULE_${module})
        set(${out} ${module} PARENT_SCOPE)
      endif()
    endforeach()
  endif()
endfunction()

# Once every target is made: each layer target compiles its sources from its root's mirror
# of them, keeping their own properties.
function(tarvelo_mirror_sources)
  get_property(targets GLOBAL PROPERTY TARVELO_LAYER_TARGETS)
  list(REMOVE_DUPLICATES targets)
  foreach(target ${targets})
    get_target_property(layer ${target} TARVELO_LAYER)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(mirrored)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
      set(root ${PROJECT_BINARY_DIR}/include/${layer})
      tarvelo_module_of(${rel} module)
      if(layer STREQUAL "engine" AND module)
        set(root ${PROJECT_BINARY_DIR}/include/engine.${module})
      endif()
      if(rel MATCHES "^\\.\\." OR NOT EXISTS ${root}/${rel})
        list(APPEND mirrored ${source})
        continue()
      endif()
      set(copy ${root}/${rel})
      foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES
                       SKIP_PRECOMPILE_HEADERS)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set_source_files_properties(${copy} TARGET_DIRECTORY ${target} PROPERTIES
                                      ${property} "${value}")
        endif()
      endforeach()
      if(layer STREQUAL "engine" AND module)
        set_property(SOURCE ${copy} TARGET_DIRECTORY ${target} APPEND PROPERTY
                     INCLUDE_DIRECTORIES ${root})
      endif()
      list(APPEND mirrored ${copy})
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${mirrored})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tarvelo_mirror_sources)

# A file compiled with the target's include root that fails the build if the root shows a
# folder the layer may not see, or hides one it may, or lets a ".." climb out of it.
function(tarvelo_layer_probe target layer)
  set(text "// Made by cmake/Layers.cmake: what the ${layer} layer sees.\n")
  foreach(folder engine sdk game screens ads services content app tools/devserver
                 tools/levelcheck tests)
    file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(SORT headers)
    list(GET headers 0 header)
    set(visible 0)
    foreach(seen ${TARVELO_SEES_${layer}})
      if(folder STREQUAL seen OR folder MATCHES "^${seen}/")
        set(visible 1)
      endif()
    endforeach()
    set(must "must not")
    if(visible)
      set(must "must")
    else()
      string(APPEND text "#if __has_include(\"engine/../${header}\")\n"
                         "#error \"the ${layer} layer sees ${folder}/ through engine/..\"\n#endif\n")
    endif()
    string(APPEND text "#if __has_include(\"${header}\") != ${visible}\n"
                       "#error \"the ${layer} layer ${must} see ${folder}/\"\n#endif\n")
  endforeach()
  set(probe ${PROJECT_BINARY_DIR}/layer-probes/${layer}.cpp)
  file(CONFIGURE OUTPUT ${probe} CONTENT "${text}")
  if(NOT TARGET tarvelo_probe_${layer})
    add_library(tarvelo_probe_${layer} OBJECT ${probe})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_include_directories(tarvelo_probe_${layer} PRIVATE ${PROJECT_BINARY_DIR}/include/${layer})
    else() # with every include folder the library's users get
      target_link_libraries(tarvelo_probe_${layer} PRIVATE ${target})
    endif()
  endif()
endfunction()

# The back doors that stay shut, each a file that must fail to compile with the error named:
# where it sits (the root it is compiled with and its folder there), and what it includes.
set(TARVELO_BACK_DOORS
  "engine.core|engine/core|\"engine/../game/Screw.h\"|'engine/../game/Screw.h' file not found"
  "engine.core|engine/core|\"../../game/Screw.h\"|'../../game/Screw.h' file not found"
  "engine.core|engine/core|\"engine/core/../../game/Screw.h\"|'engine/core/../../game/Screw.h' file not found"
  "engine.core|engine/core|\"engine/render/Camera.h\"|'engine/render/Camera.h' file not found"
  "engine.core|engine/core|\"../render/Camera.h\"|'../render/Camera.h' file not found"
  "engine.render|engine/render|\"engine/app/Config.h\"|'engine/app/Config.h' file not found"
  "engine.core|engine/core|<httplib.h>|the engine layer may not use cpp-httplib"
  "game|game|\"../content/LevelScreen.h\"|'../content/LevelScreen.h' file not found"
  "game|game|\"engine/../app/App.h\"|'engine/../app/App.h' file not found"
  "game|game|<SDL.h>|the game layer may not use SDL"
  "game|game|<SDL2/SDL_platform.h>|the game layer may not use SDL"
  "game|game|<httplib.h>|the game layer may not use cpp-httplib"
  "game|game|<gtest/gtest.h>|the game layer may not use GoogleTest"
  "game|game|<bullet/btBulletDynamicsCommon.h>|the game layer may not use Bullet"
  "content|content|<sqlite3.h>|the content layer may not use SQLite")
function(tarvelo_back_doors)
  if(EMSCRIPTEN OR NOT TARGET tarvelo_game OR NOT TARGET tarvelo_content)
    return()
  endif()
  set(n 0)
  foreach(door ${TARVELO_BACK_DOORS})
    string(REPLACE "|" ";" door "${door}")
    list(GET door 0 root)
    list(GET door 1 folder)
    list(GET door 2 include)
    list(GET door 3 expect)
    math(EXPR n "${n} + 1")
    set(file ${PROJECT_BINARY_DIR}/include/${root}/${folder}/BackDoor${n}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT
         "// Made by cmake/Layers.cmake: a back door that must stay shut.\n// expect: ${expect}\n#include ${include}\n")
    add_library(tarvelo_back_door_${n} OBJECT ${file})
    set_target_properties(tarvelo_back_door_${n} PROPERTIES
      CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/ExpectCompileError.sh)
    string(REGEX REPLACE "\\..*" "" layer ${root})
    tarvelo_denied(${layer} denied)
    target_include_directories(tarvelo_back_door_${n} PRIVATE ${denied})
    if(root MATCHES "^engine\\.")
      target_include_directories(tarvelo_back_door_${n} PRIVATE ${PROJECT_BINARY_DIR}/include/${root})
    else()
      target_link_libraries(tarvelo_back_door_${n} PRIVATE tarvelo_${layer})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tarvelo_back_doors)
