// ZIP archives arrive from outside: mail attachments, dropped files, kits and
// bundles sent back. Whatever the bytes, the reader either refuses them with
// its own error or hands out entries that match their recorded size and
// checksum, and never asks for more memory than the caller allows.
#include "export/CRC32.h"
#include "export/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Entries as large as the fuzzer's memory allows would only measure the
    // machine; the reader's own refusals are what is tried here.
    constexpr std::uint64_t largest = 8 * 1024 * 1024;
    try {
        const rz::ZipReader reader(std::vector<std::uint8_t>(data, data + size));
        for (const auto& [key, entry] : reader.entries()) {
            try {
                const auto bytes = reader.data(entry.name, largest);
                if (!bytes || bytes->size() != entry.size || rz::CRC32::of(*bytes) != entry.crc ||
                    entry.encrypted) {
                    std::abort();
                }
            } catch (const rz::ZipReadError&) {
            }
        }
    } catch (const rz::ZipReadError&) {
    }
    return 0;
}
