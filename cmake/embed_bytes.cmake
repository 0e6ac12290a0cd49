# cmake -DINPUT=file -DOUTPUT=source.cpp -DHEADER=dir/header.h -DNAMESPACE=ns -DFUNCTION=name
#   -P embed_bytes.cmake
# Writes a C++ source whose function answers the input file's bytes, for a program that
# carries a file it writes out at run time.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "embed_bytes: ${INPUT} is empty")
endif()
# Sixteen bytes to a line (CMake's expressions know no counted repeat).
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new" "// Generated at build time from ${name}; not to be edited.
#include <string_view>

#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {

const unsigned char kBytes[] = {
    ${bytes}
};

}  // namespace

std::string_view ${FUNCTION}() { return {reinterpret_cast<const char*>(kBytes), sizeof(kBytes)}; }

}  // namespace ${NAMESPACE}
")
# An unchanged library leaves the source, and what is built from it, as it was.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
