# tavrin_embed_files(TARGET HEADER file...): a header in the build tree, on TARGET's include
# path, that holds each file's bytes as `tavrin::embedded::<name>`, a std::string_view
# named after the file (non-identifier characters become "_"). Tests so carry fixtures made
# by other tools without reading them at run time, which under Wine would need the
# source tree's Linux path.
function(tavrin_embed_files target header)
  set(out "// Made by tavrin_embed_files from the files named below; do not edit.\n#pragma once\n\n#include <string_view>\n\nnamespace tavrin::embedded {\n")
  foreach(file IN LISTS ARGN)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Lines of 32 bytes: a "g" (no hex digit) marks each line's end, then every byte
    # becomes "\xNN" and each mark the end of one literal and the start of the next.
    string(REPEAT "[0-9a-f]" 64 line)
    string(REGEX REPLACE "(${line})" "\\1g" marked "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${marked}")
    string(REPLACE "g" "\"\n    \"" escaped "${escaped}")
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER ${name} id)
    string(APPEND out "\n// ${name}\ninline constexpr std::string_view ${id}{\n    \"${escaped}\",\n    ${size}};\n")
  endforeach()
  string(APPEND out "\n}  // namespace tavrin::embedded\n")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target})
  file(CONFIGURE OUTPUT ${dir}/${header} CONTENT "${out}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
