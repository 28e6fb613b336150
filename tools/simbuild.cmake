# The simulator's build identity: a SHA-256 over the names and the bytes of the
# sources that make a trip's numbers (the physics, the record, the loop, the
# readers, the controls, the shared layouts), written into a C++ source. It is
# run at build time whenever one of them changes.
#   cmake -DROOT=<source dir> -DOUT=<file.cpp> -DSOURCES=<list> -P simbuild.cmake
set(all "")
foreach(f ${SOURCES})
  file(SHA256 ${ROOT}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 id)
set(text "// Made at build time by tools/simbuild.cmake: do not edit.\n#include \"sim/run/inputs.h\"\n\nnamespace vodim {\nconst char* const kSimulatorBuild = \"${id}\";\n}  // namespace vodim\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
