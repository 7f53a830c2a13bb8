# The movie decoder runs once per macroblock of every picture, and the data-set builder decodes
# every frame it writes: optimised even in the debug build (the sanitizers stay on).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/lib/gfx/uv.cpp
                            ${CMAKE_SOURCE_DIR}/src/lib/gfx/uvframe.cpp
                            PROPERTIES COMPILE_OPTIONS -O2)
