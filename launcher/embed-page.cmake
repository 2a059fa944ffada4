# Writes the C++ source that carries the release: the page's bytes and the digest
# of the page that the preceding release installed.
# cmake -DPAGE=<page file> -DDIGEST_FILE=<file of 64 hex> -DOUTPUT=<source file> -P embed-page.cmake
file(READ "${DIGEST_FILE}" digest)
file(READ "${PAGE}" digits HEX)
string(LENGTH "${digits}" length)
math(EXPR size "${length} / 2")
string(REPEAT "[0-9a-f][0-9a-f]" 24 row)
string(REGEX REPLACE "(${row})" "\\1\n" digits "${digits}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," digits "${digits}")
# The final zero only keeps the array non-empty; it is not part of the page.
file(WRITE "${OUTPUT}" "// Generated at build time from the application page; not to be edited.
#include \"main_windows.hpp\"

namespace {

const unsigned char kPage[${size} + 1] = {
${digits}
0x00};

}  // namespace

const launcher::Release& launcher::embeddedRelease() {
  static const Release release{{reinterpret_cast<const char*>(kPage), ${size}}, \"${digest}\"};
  return release;
}
")
