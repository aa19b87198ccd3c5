# Writes OUT, a source defining levelcheck::checkerHash(): one hash of the files FILES
# (relative to ROOT), names and contents both. Run by the build whenever one of them changes.
set(all "")
foreach(file ${FILES})
  file(SHA256 ${ROOT}/${file} sum)
  string(APPEND all "${file} ${sum}\n")
endforeach()
string(SHA256 hash "${all}")
string(SUBSTRING ${hash} 0 16 hash)
file(CONFIGURE OUTPUT ${OUT} CONTENT
  "// Made by cmake/HashSources.cmake from the level search's sources.\n#include \"tools/levelcheck/SearchCache.h\"\n\nconst char* levelcheck::checkerHash() {\n    return \"${hash}\";\n}\n")
