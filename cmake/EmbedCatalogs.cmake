# Writes OUTPUT, a C++ source that holds the bytes of every CATALOG_DIR/*.po as
# the program's built-in translation catalogs, the file name being the language.
# Run with cmake -P; the build runs it again whenever a catalog changes.
file(GLOB catalogs ${CATALOG_DIR}/*.po)
list(SORT catalogs)

set(arrays "")
set(entries "")
set(index 0)
foreach(catalog IN LISTS catalogs)
  get_filename_component(language ${catalog} NAME_WE)
  file(READ ${catalog} bytes HEX)
  # Sixteen bytes a line.
  string(REGEX REPLACE "(................................)" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  # A closing zero keeps an empty catalog a valid array; it is not part of the text.
  string(APPEND arrays "const unsigned char catalog${index}[] = {\n    ${bytes}0x00};\n")
  string(APPEND entries
    "        {\"${language}\", {reinterpret_cast<const char*>(catalog${index}), sizeof catalog${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from i18n/*.po by cmake/EmbedCatalogs.cmake.
#include \"core/Localized.h\"

namespace rz::LocalizedCatalog {
namespace {
${arrays}} // namespace

std::span<const BuiltIn> builtIn() {
    static const BuiltIn catalogs[] = {
${entries}        {{}, {}}};
    return std::span<const BuiltIn>(catalogs, std::size(catalogs) - 1);
}

} // namespace rz::LocalizedCatalog
")
file(WRITE ${OUTPUT} "${source}")
