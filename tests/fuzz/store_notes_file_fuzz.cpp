// A notes file arrives from the other side (inside a bundle or by mail): any
// bytes must either be refused as DataCorrupted or read into notes that
// write back into a file reading as the same notes.
#include "core/Error.h"
#include "store/Annotations.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<rz::Annotations::Exported> notes;
    try {
        notes = rz::Annotations::decode(bytes);
    } catch (const rz::DataCorrupted&) {
        return 0;
    }
    if (rz::Annotations::decode(rz::Annotations::encode(notes)) != notes) {
        std::abort();
    }
    return 0;
}
