// The .po reader must refuse malformed catalogs with its error, never crash.
#include "core/Localized.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)rz::LocalizedCatalog::parse(text);
    } catch (const rz::LocalizedCatalogError&) {
    }
    return 0;
}
