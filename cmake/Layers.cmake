# The layers, each a target whose include root holds only the folders it may see, so an
# include that runs against the layering fails to compile. A root is a folder of the build
# tree with one symbolic link per visible source folder (include/<target>/engine ->
# <source>/engine, ...): includes keep their spelling ("engine/core/World.h").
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

# Gives `target` the include root of `layer` (one of TARVELO_LAYERS); its users see it too.
function(tarvelo_layer target layer)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  foreach(folder ${TARVELO_SEES_${layer}})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  tarvelo_layer_probe(${target} ${layer})
endfunction()

# A file compiled with the target's include root that fails the build if the root shows a
# folder the layer may not see, or hides one it may.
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
