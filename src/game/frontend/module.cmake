# The loading picture's pack is built into the program: the build's own writer draws it and
# writes it as a source of bytes (tools/mkdata/loadpack), compiled here.
set(loadpack_dir ${CMAKE_BINARY_DIR}/generated/game/frontend)
set(loadpack_source ${loadpack_dir}/loadpack.cpp)
add_custom_command(OUTPUT ${loadpack_source}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${loadpack_dir}
                   COMMAND mkloadpack ${loadpack_source}
                   DEPENDS mkloadpack
                   COMMENT "Writing the loading picture's pack"
                   VERBATIM)
set_source_files_properties(${loadpack_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(${target} PRIVATE ${loadpack_source})
