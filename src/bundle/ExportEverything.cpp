#include "bundle/ExportEverything.h"

#include "bundle/BundleBuilder.h"
#include "bundle/PathNames.h"
#include "core/PrivateFiles.h"
#include "core/UUIDv7.h"
#include "export/LedgerColumn.h"
#include "export/Snapshot.h"
#include "ledger/BundleNaming.h"
#include "ocr/UnicodeText.h"
#include "records/DocumentRecord.h"
#include "records/Migrator.h"
#include "records/Record.h"
#include "store/JSONText.h"
#include "store/Store.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unistd.h>

namespace rz {

namespace {

std::unique_ptr<icu::TimeZone> exportZone(std::string_view timeZone) {
    if (timeZone.empty()) {
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    }
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
}

UDate exportUDate(Instant instant) {
    return static_cast<UDate>(
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count());
}

// "yyyy-MM-dd HHmm" in the zone; whole minutes, never rounded up.
std::string exportStamp(Instant instant, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd HHmm"), icu::Locale("en_US_POSIX"),
                                 status);
    format.adoptTimeZone(exportZone(timeZone).release());
    icu::UnicodeString text;
    format.format(exportUDate(std::chrono::floor<std::chrono::minutes>(instant)), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::int64_t exportYear(Instant instant, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(exportZone(timeZone).release(), icu::Locale("en_US_POSIX"),
                                    status);
    calendar.setTime(exportUDate(instant), status);
    const std::int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
    return U_SUCCESS(status) ? year : 1970;
}

// One folder or file name from outside text: no folder separator, no colon,
// no control character, and short enough for any file system with room for
// " (n)" (the extension kept).
std::string exportComponent(std::string_view name) {
    std::string result;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        result += c == '/' || c == ':' || byte < 0x20 || byte == 0x7F ? '-' : c;
    }
    constexpr std::size_t longest = 200;
    if (result.size() > longest) {
        const auto dot = result.find_last_of('.');
        std::string extension =
            dot != std::string::npos && result.size() - dot <= 16 ? result.substr(dot) : "";
        std::size_t cut = longest - extension.size();
        // Never in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        result = result.substr(0, cut) + extension;
    }
    return result;
}

std::string extensionOf(std::string_view path) {
    const std::string name = lastPathComponent(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    return name.substr(dot + 1);
}

[[noreturn]] void failExport(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

// A new file of the export, readable by this user alone. Every name in the
// export is made unique first, so an existing file means something else wrote
// there: that is an error, never an overwrite.
void writeExportFile(const std::filesystem::path& file, std::string_view bytes) {
    if (!PrivateFiles::createFolders(file.parent_path())) {
        failExport("cannot create the folder", file.parent_path(), errno);
    }
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        failExport("cannot create the file", file, errno);
    }
    const bool written = PrivateFiles::writeAll(descriptor, bytes);
    const int writeError = errno;
    if (::close(descriptor) != 0 && written) {
        failExport("cannot write the file", file, errno);
    }
    if (!written) {
        failExport("cannot write the file", file, writeError);
    }
}

void writeExportFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    writeExportFile(file,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string exportBase64(const Blob& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += alphabet[(n >> 6) & 63];
        text += alphabet[n & 63];
    }
    if (i + 1 == bytes.size()) {
        const std::uint32_t n = bytes[i] << 16;
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += alphabet[(n >> 6) & 63];
        text += '=';
    }
    return text;
}

// The shortest text that reads back as the same double; a whole number keeps
// ".0" so that it still reads as a real.
std::string exportReal(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string exportCSVText(const DatabaseValue& value) {
    switch (value.storage()) {
    case DatabaseValue::Storage::null:
        return {};
    case DatabaseValue::Storage::integer:
        return std::to_string(value.integer());
    case DatabaseValue::Storage::real:
        return exportReal(value.real());
    case DatabaseValue::Storage::text:
        return value.text();
    case DatabaseValue::Storage::blob:
        return exportBase64(value.blob());
    }
    return {};
}

nlohmann::json exportJSONValue(const DatabaseValue& value) {
    switch (value.storage()) {
    case DatabaseValue::Storage::null:
        return nullptr;
    case DatabaseValue::Storage::integer:
        return value.integer();
    case DatabaseValue::Storage::real:
        return std::isfinite(value.real()) ? nlohmann::json(value.real()) : nlohmann::json(nullptr);
    case DatabaseValue::Storage::text:
        return value.text();
    case DatabaseValue::Storage::blob:
        return exportBase64(value.blob());
    }
    return nullptr;
}

void appendCSVLine(std::string& text, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += BundleBuilder::csvField(fields[i]);
    }
    text += "\r\n";
}

// Renames the finished export to `base`, or `base (2)`, `base (3)`… when that
// name is taken, never replacing anything that is there.
std::filesystem::path moveIntoPlace(const std::filesystem::path& partial,
                                    const std::filesystem::path& into, const std::string& base) {
    for (int n = 1;; ++n) {
        const auto target = into / (n == 1 ? base : base + " (" + std::to_string(n) + ")");
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0) {
            return target;
        }
        if (errno == EEXIST || errno == ENOTEMPTY) {
            continue;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            failExport("cannot move the export into place", target, errno);
        }
        // A file system without the no-replace rename: look first.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        std::filesystem::rename(partial, target);
        return target;
    }
}

// What one business adds to the shared files.
struct ExportedBusiness {
    std::vector<std::string> ledgerLines;
    nlohmann::json categories = nlohmann::json::array();
};

class ExportRun {
public:
    ExportRun(Store& store, std::filesystem::path root, std::string_view timeZone)
        : store_(store), root_(std::move(root)), timeZone_(timeZone) {}

    ExportEverything::Result run(std::string& ledger, nlohmann::json& categories,
                                 std::vector<EntityRecord>& businesses) {
        businesses = store_.writer().read([](Connection& c) {
            return Record::fetchAllFromSql<EntityRecord>(
                c, "SELECT * FROM entity WHERE deleted_at IS NULL ORDER BY created_at, rowid");
        });
        std::set<std::string> folders;
        for (const EntityRecord& business : businesses) {
            std::string folder = BundleNaming::vendorSlug(business.name);
            const std::string tail =
                business.id.size() > 4 ? business.id.substr(business.id.size() - 4) : business.id;
            while (folders.contains(lowerCased(folder))) {
                folder += "-" + exportComponent(tail);
            }
            folders.insert(lowerCased(folder));
            exportBusiness(business, folder, ledger, categories);
        }
        result_.businesses = static_cast<std::int64_t>(businesses.size());
        return result_;
    }

private:
    // The plain content of a stored file, or absent (and listed as missing)
    // when it is not there or cannot be read or unsealed.
    std::optional<std::vector<std::uint8_t>> readStored(const std::string& path) {
        if (store_.fileExists(path)) {
            try {
                return store_.readFile(path);
            } catch (const std::exception&) {
                // Listed below; the export goes on.
            }
        }
        result_.missing.push_back(path);
        return std::nullopt;
    }

    void exportBusiness(const EntityRecord& business, const std::string& folder,
                        std::string& ledger, nlohmann::json& categories) {
        // Store path of an original → its path under "originals/".
        std::map<std::string, std::string> exported;
        std::set<std::string> taken;
        const auto documents = store_.writer().read([&](Connection& c) {
            return Record::fetchAllFromSql<DocumentRecord>(
                c, "SELECT * FROM document WHERE entity_id = ? ORDER BY received_at, rowid",
                {business.id});
        });
        for (const DocumentRecord& document : documents) {
            if (!document.originalPath || exported.contains(*document.originalPath)) {
                continue;
            }
            const std::int64_t year = document.docDate ? document.docDate->year()
                                                       : exportYear(document.receivedAt, timeZone_);
            std::string name = exportComponent(lastPathComponent(document.originPath.value_or("")));
            if (name.empty() || name.front() == '.') {
                const std::string extension = extensionOf(*document.originalPath);
                name = exportComponent(document.id) + "." + (extension.empty() ? "pdf" : extension);
            }
            const std::string relative =
                ExportEverything::unique(folder + "/" + std::to_string(year) + "/" + name, taken);
            const auto content = readStored(*document.originalPath);
            if (!content) {
                continue;
            }
            writeExportFile(root_ / "originals" / relative, *content);
            exported[*document.originalPath] = relative;
            ++result_.originals;
        }

        // Derived files and signature images: a later file of the same name
        // gets a name of its own instead of replacing the earlier one.
        std::set<std::string> takenDerived;
        const auto derived = store_.writer().read([&](Connection& c) {
            return c.fetchAll("SELECT f.document_id, f.path FROM derived_file f "
                              "JOIN document d ON d.id = f.document_id WHERE d.entity_id = ? "
                              "ORDER BY f.rowid",
                              {business.id});
        });
        for (const Row& row : derived) {
            const auto documentId = row.get<std::string>(0);
            const auto path = row.get<std::string>(1);
            const auto content = readStored(path);
            if (!content) {
                continue;
            }
            std::string owner = exportComponent(documentId);
            if (owner.empty() || owner.front() == '.') {
                owner = "document";
            }
            const std::string relative = ExportEverything::unique(
                folder + "/" + owner + "/" + exportComponent(lastPathComponent(path)),
                takenDerived);
            writeExportFile(root_ / "derived" / relative, *content);
        }

        std::set<std::string> takenSignatures;
        const auto signatures = store_.writer().read([&](Connection& c) {
            return c.fetchAll(
                "SELECT png_path FROM signature_image WHERE entity_id = ? ORDER BY rowid",
                {business.id});
        });
        for (const Row& row : signatures) {
            const auto path = row.get<std::string>(0);
            const auto content = readStored(path);
            if (!content) {
                continue;
            }
            const std::string relative = ExportEverything::unique(
                folder + "/" + exportComponent(lastPathComponent(path)), takenSignatures);
            writeExportFile(root_ / "signatures" / relative, *content);
        }

        const auto span = store_.writer().read([&](Connection& c) -> std::optional<BundleSpan> {
            const auto first = c.fetchValue<LocalDate>(
                "SELECT start_date FROM period WHERE entity_id = ? ORDER BY start_date ASC LIMIT 1",
                {business.id});
            const auto last = c.fetchValue<LocalDate>(
                "SELECT end_date FROM period WHERE entity_id = ? ORDER BY end_date DESC LIMIT 1",
                {business.id});
            if (!first || !last) {
                return std::nullopt;
            }
            return BundleSpan::custom(*first, *last, business);
        });
        if (!span) {
            return;
        }
        const Snapshot snapshot = store_.writer().read(
            [&](Connection& c) { return Snapshot::take(BundleScope::ofSpan(*span), c, false); });
        for (const DocumentRecord& document : snapshot.docs) {
            std::string fileName;
            if (document.originalPath) {
                if (const auto found = exported.find(*document.originalPath);
                    found != exported.end()) {
                    fileName = found->second;
                }
            }
            const LedgerRow row = snapshot.row(document, fileName, ExportLanguage::en);
            std::vector<std::string> fields{business.name};
            for (const LedgerColumn column : allCases<LedgerColumn>()) {
                fields.push_back(row.values.at(column));
            }
            appendCSVLine(ledger, fields);
        }
        for (const CategoryRecord& category : snapshot.categories) {
            nlohmann::json parent = nullptr;
            if (category.parentId) {
                for (const CategoryRecord& other : snapshot.categories) {
                    if (other.id == *category.parentId) {
                        parent = other.name;
                        break;
                    }
                }
            }
            categories.push_back({
                {"business", business.name},
                {"name", category.name},
                {"kind", std::string(toRaw(category.kind))},
                {"parent", parent},
                {"accountant_code", category.accountantCode
                                        ? nlohmann::json(*category.accountantCode)
                                        : nlohmann::json(nullptr)},
                {"archived", category.archived},
            });
        }
    }

    Store& store_;
    std::filesystem::path root_;
    std::string timeZone_;
    ExportEverything::Result result_;
};

// Every table of the database as "data/<table>.csv", and all of them as one
// JSON object; returns the number of tables.
std::int64_t dumpTables(Store& store, const std::filesystem::path& root, nlohmann::json& vault) {
    const auto names = store.writer().read([](Connection& c) {
        std::vector<std::string> found;
        // The full-text indexes' shadow tables are left out; the indexes
        // themselves are dumped.
        for (const Row& row : c.fetchAll("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                         "AND name <> ? AND name NOT GLOB '*_fts_*' ORDER BY name",
                                         {std::string(Migrator::bookkeepingTable)})) {
            found.push_back(row.get<std::string>(0));
        }
        return found;
    });
    vault = nlohmann::json::object();
    for (const std::string& table : names) {
        std::string csv;
        nlohmann::json rows = nlohmann::json::array();
        store.writer().read([&](Connection& c) {
            std::vector<std::string> columns;
            for (const Row& row :
                 c.fetchAll("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})) {
                columns.push_back(row.get<std::string>(0));
            }
            appendCSVLine(csv, columns);
            c.forEachRow("SELECT * FROM " + quotedIdentifier(table), {}, [&](const Row& row) {
                std::vector<std::string> fields;
                nlohmann::json object = nlohmann::json::object();
                for (std::size_t i = 0; i < row.size(); ++i) {
                    fields.push_back(exportCSVText(row[i]));
                    const std::string& column = i < columns.size() ? columns[i] : row.columnName(i);
                    object[column] = exportJSONValue(row[i]);
                }
                appendCSVLine(csv, fields);
                rows.push_back(std::move(object));
            });
        });
        writeExportFile(root / "data" / (table + ".csv"), csv);
        vault[table] = std::move(rows);
    }
    return static_cast<std::int64_t>(names.size());
}

std::string padded(std::string_view name, std::string_view description) {
    std::string line(name);
    line.resize(std::max<std::size_t>(31, line.size() + 1), ' ');
    return line + std::string(description);
}

} // namespace

std::string ExportEverything::unique(std::string_view path, std::set<std::string>& taken) {
    if (taken.insert(lowerCased(path)).second) {
        return std::string(path);
    }
    const std::string whole(path);
    const auto slash = whole.find_last_of('/');
    const auto dot = whole.find_last_of('.');
    const bool hasExtension = dot != std::string::npos &&
                              (slash == std::string::npos || dot > slash + 1) &&
                              dot + 1 < whole.size();
    const std::string base = hasExtension ? whole.substr(0, dot) : whole;
    const std::string extension = hasExtension ? whole.substr(dot) : std::string();
    for (std::int64_t i = 2;; ++i) {
        std::string candidate = base + " (" + std::to_string(i) + ")" + extension;
        if (taken.insert(lowerCased(candidate)).second) {
            return candidate;
        }
    }
}

std::string ExportEverything::readme(const std::vector<EntityRecord>& businesses,
                                     const std::vector<std::string>& missing,
                                     std::string_view stamp) {
    std::string text = "Rizozazez Zudur export \xE2\x80\x94 " + std::string(stamp) + "\n\n";
    const std::string lines[] = {
        "Everything in the store, readable without Rizozazez Zudur.",
        "",
        padded("originals/<business>/<year>/",
               "every original as received, under its own name (decrypted)"),
        padded("derived/<business>/<document>/",
               "searchable, signed and edited copies made in Rizozazez Zudur"),
        padded("signatures/<business>/", "saved signatures and initials (PNG)"),
        padded("ledger-all.csv", "every ledger row of every business: the business, then the 35 "
                                 "columns of a bundle's ledger.csv"),
        padded("categories.json", "each business's categories and account codes"),
        padded("rates.json", "the exchange rates used"),
        padded("data/<table>.csv", "every table of the database, one CSV each (UTF-8, ISO dates, "
                                   "amounts in minor units"),
        padded("", "with their currency in the next column)"),
        padded("data/vault.json", "the same tables as JSON"),
        "",
    };
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    text += "Businesses: ";
    for (std::size_t i = 0; i < businesses.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += businesses[i].name;
        if (businesses[i].archived) {
            text += " (archived)";
        }
    }
    text += "\n";
    if (!missing.empty()) {
        text += "\nThese files are listed in the store but couldn't be read (run Verify store in "
                "Settings \xE2\x80\xBA Storage):\n";
        for (const std::string& path : missing) {
            text += "  " + path + "\n";
        }
    }
    return text;
}

ExportEverything::Result ExportEverything::write(Store& store, const std::filesystem::path& into,
                                                 Instant now, std::string_view timeZone) {
    const std::string stamp = exportStamp(now, timeZone);
    const std::string base = std::string(folderPrefix) + stamp;
    if (!PrivateFiles::createFolders(into)) {
        failExport("cannot create the folder", into, errno);
    }
    const auto partial = into / ("." + base + "-" + UUIDv7::make(now) + ".partial");
    if (::mkdir(partial.c_str(), 0700) != 0) {
        failExport("cannot create the folder", partial, errno);
    }
    try {
        std::string ledger = "business";
        for (const LedgerColumn column : allCases<LedgerColumn>()) {
            ledger += "," + std::string(toRaw(column));
        }
        ledger += "\r\n";
        nlohmann::json categories = nlohmann::json::array();
        std::vector<EntityRecord> businesses;
        ExportRun run(store, partial, timeZone);
        Result result = run.run(ledger, categories, businesses);

        writeExportFile(partial / "ledger-all.csv", ledger);
        writeExportFile(partial / "categories.json",
                        JSONText::pretty(categories, JSONText::Slashes::plain));
        nlohmann::json vault;
        result.tables = dumpTables(store, partial, vault);
        writeExportFile(partial / "data" / "vault.json",
                        JSONText::pretty(vault, JSONText::Slashes::plain));
        const nlohmann::json rates =
            vault.contains("rate") ? vault["rate"] : nlohmann::json::array();
        writeExportFile(partial / "rates.json", JSONText::pretty(rates, JSONText::Slashes::plain));
        writeExportFile(partial / "README.txt", readme(businesses, result.missing, stamp));
        result.folder = moveIntoPlace(partial, into, base);
        return result;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(partial, ignored);
        throw;
    }
}

} // namespace rz
