# Include folders per library: each library's headers are reachable only through an
# include root of its own in the build tree, holding links to its folders or headers
# under their source paths. A file includes "graphics/image.h" as before, and finds
# it only when its target links the library that owns graphics/.

# retrace_make_include_root(<name> <folder or header>...): makes the root
# ${CMAKE_BINARY_DIR}/include/<name> afresh, with a link for each folder or header
# given (absolute source paths).
function(retrace_make_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})  # nothing left over from an earlier layout
  file(MAKE_DIRECTORY ${root})
  foreach(item ${ARGN})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${item})
    get_filename_component(folder ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${item} ${root}/${relative} SYMBOLIC)
  endforeach()
endfunction()

# retrace_include_root(<target> <folder or header>...): a root named after the
# target, as its PUBLIC include folder.
function(retrace_include_root target)
  retrace_make_include_root(${target} ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/include/${target})
endfunction()
