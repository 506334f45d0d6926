# "format" rewrites every C++ source of the project to .clang-format's style;
# "format-check" fails, listing the differences, when one does not match.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT)
  return()
endif()
set(format_dirs app platform scanners monitors ui cli tests bench)
set(format_globs)
foreach(dir IN LISTS format_dirs)
  list(APPEND format_globs ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
endforeach()
file(GLOB_RECURSE format_sources CONFIGURE_DEPENDS ${format_globs})
add_custom_target(format
  COMMAND ${CLANG_FORMAT} -i ${format_sources}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Formatting the C++ sources" VERBATIM)
add_custom_target(format-check
  COMMAND ${CLANG_FORMAT} --dry-run --Werror ${format_sources}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Checking the format of the C++ sources" VERBATIM)
