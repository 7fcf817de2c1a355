// A received bundle comes from outside: any bytes, as a ZIP part or as its
// document list, must either be refused with the bundle's own failures (or
// DataCorrupted for a list) or read into a list whose every listed file can
// be asked for without leaving the bundle.
#include "bundle/BundleCopy.h"
#include "bundle/BundleDocuments.h"
#include "core/Error.h"

#include "../support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

namespace {

const std::filesystem::path& bundleFuzzFile() {
    static const rz::testing::TemporaryFolder folder;
    static const std::filesystem::path file = folder.path() / "received.zip";
    return file;
}

void readList(std::span<const std::uint8_t> bytes, const rz::BundleCopy::Files* files) {
    const auto header = rz::BundleDocuments::header(bytes);
    if (!header) return;
    std::optional<rz::BundleDocuments> decoded;
    try {
        decoded.emplace(rz::BundleDocuments::decode(bytes));
    } catch (const rz::DataCorrupted&) {
        return;
    }
    const rz::BundleDocuments& list = *decoded;
    // What decodes encodes into a list that decodes again.
    const auto again = rz::BundleDocuments::decode(list.encode());
    if (again.documents.size() != list.documents.size() || again.files != list.files ||
        again.fields.size() != list.fields.size() || again.text != list.text) {
        std::abort();
    }
    if (!files) return;
    for (const auto& [id, file] : list.files) {
        try {
            (void)files->data(file.path);
        } catch (const rz::BundleCopy::Failure&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    readList(bytes, nullptr);

    const auto& file = bundleFuzzFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const rz::BundleCopy::Files files(file);
        (void)files.has("ledger.csv");
        const auto list = files.data("documents.json");
        if (list) readList(*list, &files);
        (void)files.data("annotations.json");
    } catch (const rz::BundleCopy::Failure&) {
    }
    return 0;
}
