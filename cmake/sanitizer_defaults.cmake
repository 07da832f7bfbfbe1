# The sanitizer build finds its leak suppressions by itself: tests/realtime/lsan.supp is
# compiled into every program of the build as LeakSanitizer's default, so a run started
# by hand reports only the project's own leaks. Included last, once every target exists.
set(lsan_suppressions ${CMAKE_SOURCE_DIR}/tests/realtime/lsan.supp)
file(READ ${lsan_suppressions} RETRACE_LSAN_SUPPRESSIONS)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lsan_suppressions})
configure_file(${CMAKE_SOURCE_DIR}/cmake/sanitizer_defaults.cpp.in ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp @ONLY)
add_library(retrace_sanitizer_defaults OBJECT ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)

# Every executable under `dir`, its subfolders included.
function(retrace_add_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:retrace_sanitizer_defaults>)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    retrace_add_sanitizer_defaults(${subfolder})
  endforeach()
endfunction()
retrace_add_sanitizer_defaults(${CMAKE_SOURCE_DIR})
