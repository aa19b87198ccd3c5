# Precompiled headers: the standard headers most sources include (and GoogleTest in the
# test programs) are parsed once a target instead of once a source, which is about half of
# a debug build's compile time. A target of few sources pays more for its header than it
# saves. TARVELO_PCH=OFF builds without, as the browser build does, so every source still
# names what it includes.
option(TARVELO_PCH "Precompile the standard headers most sources include" ON)
set(TARVELO_PCH_HEADERS <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
                        <memory> <optional> <sstream> <string> <string_view> <vector>)
set(TARVELO_PCH_MIN_SOURCES 4)

function(tarvelo_precompile target)
  if(NOT TARVELO_PCH OR EMSCRIPTEN)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS TARVELO_PCH_MIN_SOURCES)
    return()
  endif()
  set(headers ${TARVELO_PCH_HEADERS})
  if(target MATCHES "^tests_")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
