#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "income/LocalCalendar.h"
#include "ledger/Ledger.h"
#include "records/EntityRecord.h"
#include "store/Store.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The sample business, Stone Bay: a Moroccan business registered for VAT, and
// its October 2026 as data. Four files in one folder ("october-2026") describe
// it: "documents.json" and "rates.json", which seeding a store reads, and the
// month's reference results "ledger-expected.csv" and "totals-expected.json",
// against which a seeded store's ledger and period totals can be held.
namespace StonebayOctober {

// "documents.json", decoded. Keys are matched exactly; unknown keys are
// ignored; a missing required key or a value of the wrong JSON type fails the
// whole file; an optional key may be absent or null alike.
struct File {
    struct Accountant {
        std::string name;
        std::string email;
    };
    struct Entity {
        std::string name;
        std::string legalName;
        std::string country;
        std::string baseCurrency;
        std::int64_t fiscalYearStartMonth = 1;
        Accountant accountant;
    };
    struct Category {
        std::string name;
        // "expense", "income" or "neutral".
        std::string kind;
    };
    // One document, in the order documents are seeded and approved. Amounts
    // are decimal texts in `currency`; without a currency none is written.
    struct Doc {
        std::optional<std::string> vendor;
        std::string kind;
        std::string docDate;
        std::optional<std::string> number;
        std::optional<std::string> currency;
        std::optional<std::string> net;
        std::optional<std::string> vat;
        std::optional<std::string> total;
        std::optional<std::string> vatRate;
        std::optional<std::string> vatTreatment;
        std::optional<std::string> category;
        std::string origin;
        // "jpg" makes a JPEG original; anything else a PDF.
        std::string ext;
        bool approve = false;
        std::optional<std::string> reason;
        std::optional<std::string> reasonText;
        std::optional<std::map<std::string, std::string>> reasonArgs;
        std::optional<bool> facturX;
        std::optional<std::string> fileName;
    };

    Entity entity;
    // Months already closed, "yyyy-mm".
    std::vector<std::string> closedPeriods;
    std::vector<Category> categories;
    std::vector<Doc> documents;
};

// One element of "rates.json"; `source` is "ecb", "ecb-cross", "bam", "user"
// or "document".
struct RateRow {
    std::string from;
    std::string to;
    std::string date;
    std::string rate;
    std::string source;
};

// What one seeding wrote.
struct Seeded {
    EntityRecord entity;
    // In the order of the data file's documents.
    std::vector<std::string> documentIds;
    // Document id to its vendor's name; documents without a vendor have none.
    std::map<std::string, std::string> vendorNames;
    // Document id to its file extension.
    std::map<std::string, std::string> extensions;
    // One per document: the approval of a document marked for it, else none.
    std::vector<std::optional<Approval>> approvals;
};

// The sample's fixed days and times: the day its approvals are made on
// (2026-11-03), the moment the sample is shown at (2026-11-03 16:52 UTC), the
// business's clock (UTC+01:00), and the instant every time stamp of the
// seeding carries (2026-10-26 07:33:20 UTC).
LocalDate today();
Instant now();
LocalCalendar timeZone();
Instant seedingInstant();
// The year folder every original is stored under.
inline constexpr int receivedYear = 2026;
// The confidence of the seeded VAT rates.
inline constexpr double fieldConfidence = 0.98;
// The business's VAT scheme, whatever the data file's country.
inline constexpr std::string_view vatScheme =
    R"({"registered":true,"country":"MA","regime":"standard","rates":[20,14,10,7],"tax_label":"TVA","reverse_charge_applies":true})";

// The data folder: the one set with useFolder(), else the installed folder
// when it is there, else the folder of the source tree this was built from.
std::filesystem::path folder();
// Makes folder() answer `path` from now on (tests, runs from the build tree);
// an empty path goes back to the default.
void useFolder(const std::filesystem::path& path);

// Reads and decodes the data files; throws the file's read error or
// DataCorrupted naming what does not decode.
File readDocuments(const std::filesystem::path& dataFolder);
std::vector<RateRow> readRates(const std::filesystem::path& dataFolder);
File decodeDocuments(const nlohmann::json& json);
std::vector<RateRow> decodeRates(const nlohmann::json& json);

// The reference ledger: one map from column name to value per data line of
// "ledger-expected.csv", in file order. Lines are split at commas with no
// quoting; blank lines are skipped; a line shorter than the header leaves the
// missing columns out and values past the last column are dropped. Throws the
// read error, or DataCorrupted for text that is not UTF-8.
std::vector<std::map<std::string, std::string>>
expectedLedger(const std::filesystem::path& dataFolder = folder());
// The reference totals: the top-level object of "totals-expected.json".
// Throws the read error, or DataCorrupted for JSON that does not parse or
// whose top level is not an object.
nlohmann::json expectedTotals(const std::filesystem::path& dataFolder = folder());

// The bytes of a document's synthetic original, made from its own values: a
// JPEG text page for "jpg", else a one-page PDF, carrying a hybrid invoice
// when the document asks for one. Never throws.
std::vector<std::uint8_t> original(const File::Doc& doc, const std::string& fileName);

// The name a document's original is recorded under: its own file name, else
// the vendor's slug ("document" without a vendor), "_", the day as written,
// "." and the extension.
std::string fileName(const File::Doc& doc);

// Writes the sample business into an open store that has none yet: the
// records in one write transaction (nothing stays when it fails), then each
// approval in a transaction of its own (an approval error stops there, what
// was written before staying). Record ids are made at `idTime`, the real time
// of the seeding; every time stamp written is seedingInstant(). Throws the
// data files' errors before writing anything, then MoneyError, DataCorrupted,
// the store's and the ledger's errors.
Seeded seed(Store& store, Instant idTime, const std::filesystem::path& dataFolder = folder());

// Opens the store in `storeFolder` (making a new encrypted store when the
// folder holds none) and seeds it when it has no business yet; a store that
// has one is returned as it is. Throws the errors of opening and of seeding;
// the store is not returned then.
std::shared_ptr<Store> openSampleStore(const std::filesystem::path& storeFolder,
                                       const StoreKeyring& keyring, const ThisComputer& computer,
                                       Instant now,
                                       const std::filesystem::path& dataFolder = folder());

} // namespace StonebayOctober
} // namespace rz
