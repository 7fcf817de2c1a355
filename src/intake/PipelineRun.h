#pragma once

// The values one pipeline run carries from stage to stage; private to the
// pipeline's own sources.

#include "extract/EInvoice.h"
#include "extract/Extraction.h"
#include "intake/Classification.h"
#include "intake/HashDuplicates.h"
#include "intake/Pipeline.h"
#include "intake/Triage.h"
#include "ocr/TextDocument.h"
#include "ocr/TextReader.h"
#include "records/EntityRecord.h"
#include "records/ReviewReason.h"
#include "store/Store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

struct Pipeline::Run {
    const IngestItem& item;
    Instant now;
    std::optional<LocalDate> givenToday;
    StageClock& stages;

    ItemDigests digests{};
    bool forcedKeep = false;
    StageA::FileType fileType = StageA::FileType::other;
    std::optional<EInvoice> eInvoice{};
    std::optional<EntityRecord> entity{};
    LocalDate today = LocalDate::fromDayNumber(0);
    std::vector<std::string> flags{};
    std::optional<TextResult> result{};
    TextDocument text{};
    std::optional<std::string> sheet{};
    bool isPDF = false;
    Classification classification{};
    std::string kind{};
    std::optional<Extraction> extraction{};

    std::string id{};
    std::optional<StoredOriginal> stored{};
    // What the run wrote for the document, for clean-up before it is recorded:
    // the original first, then the document's derived folder.
    std::vector<std::filesystem::path> written{};
    std::vector<ReviewReason> reasons{};

    std::string_view bytes() const {
        return {reinterpret_cast<const char*>(item.data.data()), item.data.size()};
    }
};

} // namespace rz
