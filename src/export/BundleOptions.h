#pragma once

#include "core/ProgramVersion.h"
#include "export/ExportPreset.h"
#include "export/NamedPresets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace rz {

// Signs a bundle's cover sheet; the bundle library declares it.
class CoverSigner;

// How a hand-over bundle is put together.
struct BundleOptions {
    ExportPreset preset = ExportPreset::generic();
    bool includeXLSX = true;
    bool includeOriginals = true;
    bool includeEInvoices = true;
    // The other originals of documents received more than once.
    bool includeAllOriginals = false;
    // The largest part in bytes; absent: the preset's size, else 50,000,000.
    std::optional<std::int64_t> splitBytes{};
    // A part larger than this is too large for most mail.
    std::int64_t warnBytes = 20'000'000;
    // The IANA zone of the file names' stamp and of the cover sheet's
    // generation time; empty: this computer's zone.
    std::string timeZone{};
    std::string appVersion = programVersion();
    // Signs the cover sheet when present.
    std::shared_ptr<const CoverSigner> coverSigner{};
    // The named preset the user picked: its id and name.
    std::optional<std::pair<std::string, std::string>> namedPreset{};

    BundleOptions() = default;
    explicit BundleOptions(ExportPreset format) : preset(std::move(format)) {}

    // Takes the preset's format, switches and part size, and records it as
    // the named preset in use.
    void apply(const NamedPreset& named);
    // The choices to save as a preset: the part size in whole megabytes,
    // kept between 10 and 200.
    PresetOptions presetOptions() const;
};

} // namespace rz
