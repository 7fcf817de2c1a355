/*
 * Gathers the state of an install into the text entries of a ZIP archive. write() is the path
 * through it: it makes the private file, turns lists of LogField into text with lines(), adds
 * them, and then adds the log files. storeFields() takes its numbers from SQL counts in one read
 * of the store and, after that, from a walk through the store's folders. fileName() and
 * defaultURL() serve to choose the destination beforehand; write() takes the path it is given.
 */
#include "bundle/DiagnosticsArchive.h"

#include "core/EngineLog.h"
#include "core/PrivateFiles.h"
#include "core/UserFolders.h"
#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "ledger/AppSettings.h"
#include "records/DatabaseTimestamp.h"
#include "records/Migrator.h"
#include "records/Record.h"
#include "records/SourceRecord.h"
#include "store/BundleCopy.h"
#include "store/FileBytes.h"
#include "store/Store.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unistd.h>

namespace rz {

namespace {

// The POSIX locale keeps digits and layout the same whatever the user's language, which matters
// because the result becomes part of file and folder names.
std::string diagnosticsLocalText(Instant instant, std::string_view timeZone, const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
    // adoptTimeZone takes ownership of the zone, so nothing here deletes it. A zone name ICU does
    // not know gives its unknown zone, which behaves as GMT, and not a null pointer.
    format.adoptTimeZone(
        timeZone.empty()
            ? icu::TimeZone::createDefault()
            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                  icu::StringPiece(timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
    // Cut down to the whole minute: 10:31:59 becomes 10:31:00. floor goes down for instants before
    // 1970 too, where a duration cast would go towards zero and so to the next minute. ICU's UDate
    // counts milliseconds, hence the conversion.
    const auto minutes = std::chrono::floor<std::chrono::minutes>(instant);
    icu::UnicodeString text;
    format.format(static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         minutes.time_since_epoch())
                                         .count()),
                  text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

// A view of the text's own bytes, not a copy, so the text must outlive the span. In write() the
// temporary string from lines() lives until the call that adds it has returned.
std::span<const std::uint8_t> diagnosticsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Pairs the label of a line in store.txt with the document status it counts; the order of the
// array below is the order of the lines.
struct StatusCount {
    LogLiteral name;
    std::string_view status;
};

constexpr std::array<StatusCount, 4> statusCounts{{
    {"documents needing review", "needs_review"},
    {"documents approved", "approved"},
    {"documents rejected", "rejected"},
    {"documents archived", "archived"},
}};

// A folder under the store's root and the labels of the two lines it gives, both spelled out as
// literals rather than joined at run time.
struct StoreFolder {
    std::string_view folder;
    LogLiteral files;
    LogLiteral size;
};

constexpr std::array<StoreFolder, 7> measuredFolders{{
    {"originals", "originals/ files", "originals/ size"},
    {"derived", "derived/ files", "derived/ size"},
    {"signatures", "signatures/ files", "signatures/ size"},
    {"exports", "exports/ files", "exports/ size"},
    {"rates", "rates/ files", "rates/ size"},
    {"log", "log/ files", "log/ size"},
    {"trash", "trash/ files", "trash/ size"},
}};

// Runs a query that selects a single count; a query that gives no value counts as 0.
std::int64_t diagnosticsCount(Connection& c, std::string_view sql,
                              const Arguments& arguments = {}) {
    return c.fetchValue<std::int64_t>(sql, arguments).value_or(0);
}

// "value:count" lines of a grouped count, the value passed as a code.
void groupedCounts(Connection& c, std::string_view sql, LogLiteral name,
                   std::vector<LogField>& fields) {
    // Column 0 is the group and column 1 its count, so a query passed here must select them in
    // that order. A group that is not text, such as the one SQL makes of NULLs, is labelled
    // "null": three such rows give "null:3".
    for (const Row& row : c.fetchAll(sql)) {
        const auto value =
            row[0].storage() == DatabaseValue::Storage::text ? row[0].text() : std::string("null");
        fields.push_back(
            LogField::code(name, value + ":" + std::to_string(row.get<std::int64_t>(1))));
    }
}

// A file only this user can open, emptied; an existing one is replaced in
// place and made private too.
void createPrivateArchive(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail when the path's last part is a symbolic link, so O_TRUNC
    // cannot empty the file a link points to.
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        throwFileError(file, "cannot create the archive", errno);
    }
    // The mode passed to open applies only to a file it creates; an existing one keeps its old
    // mode until this call. Working on the descriptor changes the very file that was opened,
    // whatever the path names by now.
    const bool made = ::fchmod(descriptor, 0600) == 0;
    // Kept before close, which may set errno itself.
    const int error = errno;
    ::close(descriptor);
    if (!made) {
        throwFileError(file, "cannot make the archive private", error);
    }
}

} // namespace

const std::string_view Diagnostics::readme =
    "Rizozazez Zudur diagnostics\n"
    "\n"
    "about.txt     the app and system versions, the language, the look.\n"
    "store.txt     the store in numbers: documents in each status and kind, periods, sources (by "
    "id and kind), sizes on disk.\n"
    "settings.txt  settings that say nothing about anyone: sync interval, auto-approve, backups on "
    "or off.\n"
    "log/          what Rizozazez Zudur did and when (syncs, documents read, bundles made, "
    "checks), one file per month.\n"
    "\n"
    "Nothing in here comes from your documents or your mail: no amounts, names, subjects, text, "
    "file names, addresses,\n"
    "passwords or keys. Records appear by id only (0193f1c2-\xE2\x80\xA6), which means something "
    "only on this computer.";

std::string Diagnostics::fileName(Instant now, std::string_view timeZone) {
    // At 09:05 the name ends in "-0905.zip". Two archives of the same minute get the same name, so
    // in the same folder the second replaces the first.
    return std::string(fileNamePrefix) + diagnosticsLocalText(now, timeZone, "yyyy-MM-dd-HHmm") +
           ".zip";
}

std::filesystem::path Diagnostics::scratchRoot() {
    return userScratchFolder().value_or(std::filesystem::temp_directory_path());
}

std::filesystem::path Diagnostics::defaultURL(const Store* store, Instant now,
                                              const std::filesystem::path& scratch,
                                              std::string_view timeZone) {
    if (store != nullptr && store->folder()) {
        // The day folder and the file name use the same instant and zone, so they agree even
        // around midnight. Nothing is created on this branch; write() makes the folders.
        return *store->folder() / "exports" / "outbox" /
               diagnosticsLocalText(now, timeZone, "yyyy-MM-dd") / fileName(now, timeZone);
    }
    if (!PrivateFiles::createFolders(scratch)) {
        throwFileError(scratch, "cannot create the folder", errno);
    }
    // mkdtemp makes the folder 0700 under a name no one can guess beforehand.
    std::string pattern = (scratch / "rizozazez-diagnostics-XXXXXX").string();
    // mkdtemp replaces the six X in place, so `pattern` holds the real folder afterwards and the
    // return below must use it, not the template.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throwFileError(pattern, "cannot create the folder", errno);
    }
    return std::filesystem::path(pattern) / fileName(now, timeZone);
}

std::string Diagnostics::lines(const std::vector<LogField>& fields) {
    std::string text;
    for (const LogField& field : fields) {
        text += field.name() + ": " + field.value() + "\n";
    }
    return text.empty() ? "\n" : text;
}

std::int64_t Diagnostics::size(const std::filesystem::path& file) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    // On failure file_size gives the largest unsigned value, which the cast would turn into -1, so
    // the error code decides and not the number.
    return error ? 0 : static_cast<std::int64_t>(bytes);
}

Diagnostics::Tree Diagnostics::tree(const std::filesystem::path& folder) {
    Tree found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    // Two kinds of failure are kept apart: `error` from the listing ends the walk and leaves what
    // was counted so far, while `itemError` skips a single entry. Neither throws, so a folder that
    // is missing or changes during the walk does not stop the archive.
    for (const std::filesystem::recursive_directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        std::error_code itemError;
        // symlink_status looks at the link itself, where status would follow it: a link to a file
        // is not a regular file here, and its target is not counted.
        const auto status = entries->symlink_status(itemError);
        if (itemError || !std::filesystem::is_regular_file(status)) {
            continue;
        }
        const auto bytes = entries->file_size(itemError);
        if (itemError) {
            continue;
        }
        ++found.files;
        found.bytes += static_cast<std::int64_t>(bytes);
    }
    return found;
}

std::vector<LogField> Diagnostics::storeFields(Store& store) {
    std::vector<LogField> fields{
        LogField::id("store", store.storeID()),
        LogField::count("format", Store::formatVersion),
        LogField::flag("encrypted", store.isEncrypted()),
        LogField::flag("opened as the accountant", store.profile().isAccountant()),
        LogField::flag("bundle copy", bundleCopy(store).has_value()),
    };
    // The queries share one connection and append to `fields` in the order of the lines in
    // store.txt, so moving a block moves its lines.
    store.writer().read([&](Connection& c) {
        // The last identifier applied stands for the schema; a database with none gets no line.
        if (const auto applied = Migrator::appliedIdentifiers(c); !applied.empty()) {
            fields.push_back(LogField::code("schema", applied.back()));
        }
        fields.push_back(LogField::count(
            "businesses",
            diagnosticsCount(c, "SELECT count(*) FROM entity WHERE deleted_at IS NULL")));
        fields.push_back(LogField::count(
            "archived businesses",
            diagnosticsCount(
                c, "SELECT count(*) FROM entity WHERE deleted_at IS NULL AND archived = 1")));
        // A document whose status is not in the table appears in none of these lines, but still in
        // the counts by kind and origin below.
        for (const StatusCount& status : statusCounts) {
            fields.push_back(LogField::count(
                status.name,
                diagnosticsCount(
                    c, "SELECT count(*) FROM document WHERE deleted_at IS NULL AND status = ?",
                    {std::string(status.status)})));
        }
        // Deleted documents stay in the table as rows with deleted_at set. This is the only line
        // that counts them; the other document queries filter them out.
        fields.push_back(LogField::count(
            "documents deleted",
            diagnosticsCount(c, "SELECT count(*) FROM document WHERE deleted_at IS NOT NULL")));
        groupedCounts(c,
                      "SELECT kind, count(*) AS n FROM document WHERE deleted_at IS NULL "
                      "GROUP BY kind ORDER BY kind",
                      "kind", fields);
        groupedCounts(c,
                      "SELECT origin_kind, count(*) AS n FROM document WHERE deleted_at IS NULL "
                      "GROUP BY origin_kind ORDER BY origin_kind",
                      "origin", fields);
        fields.push_back(LogField::count(
            "periods open",
            diagnosticsCount(c, "SELECT count(*) FROM period WHERE status = 'open'")));
        fields.push_back(LogField::count(
            "periods closed",
            diagnosticsCount(c, "SELECT count(*) FROM period WHERE status = 'closed'")));
        fields.push_back(
            LogField::count("bundles", diagnosticsCount(c, "SELECT count(*) FROM bundle")));
        fields.push_back(LogField::count("messages looked at",
                                         diagnosticsCount(c, "SELECT count(*) FROM message")));
        groupedCounts(c,
                      "SELECT triage, count(*) AS n FROM message GROUP BY triage ORDER BY triage",
                      "messages", fields);
        fields.push_back(LogField::count(
            "issued invoices", diagnosticsCount(c, "SELECT count(*) FROM issued_invoice")));
        fields.push_back(
            LogField::count("events", diagnosticsCount(c, "SELECT count(*) FROM event")));
        // The field names repeat from source to source, so only the order tells which source a
        // line belongs to: each run starts with the id. rowid settles the order of sources created
        // at the same time.
        for (const SourceRecord& source : Record::fetchAllFromSql<SourceRecord>(
                 c, "SELECT * FROM source ORDER BY created_at, rowid")) {
            fields.push_back(LogField::id("source", source.id));
            fields.push_back(LogField::value("kind", source.kind));
            // A stored value goes through LogField::code, a word fixed in this code through
            // LogField::choice.
            fields.push_back(source.provider ? LogField::code("provider", *source.provider)
                                             : LogField::choice("provider", "none"));
            fields.push_back(LogField::flag("enabled", source.enabled));
            fields.push_back(
                source.lastSyncAt
                    ? LogField::code("last sync", DatabaseTimestamp::recordText(*source.lastSyncAt))
                    : LogField::choice("last sync", "never"));
            // Other kinds get no auth line at all; an IMAP source with no stored method is
            // reported as "password".
            if (source.kind == SourceRecord::Kind::imap) {
                fields.push_back(source.auth ? LogField::code("auth", *source.auth)
                                             : LogField::choice("auth", "password"));
            }
        }
    });
    // A store without a folder ends with the database lines. The walk runs after the read above is
    // over, so the sizes may be of a slightly later moment than the counts.
    if (const auto& folder = store.folder()) {
        fields.push_back(LogField::bytes("vault.sqlite", size(*folder / "vault.sqlite")));
        for (const StoreFolder& measured : measuredFolders) {
            const Tree found = tree(*folder / measured.folder);
            fields.push_back(LogField::count(measured.files, found.files));
            fields.push_back(LogField::bytes(measured.size, found.bytes));
        }
    }
    return fields;
}

std::vector<LogField> Diagnostics::settingsFields(const AppSettings& settings) {
    // The timestamp authority and the backup folder are texts that could say something about the
    // user, so only whether they are set is written. A new setting that holds free text needs the
    // same treatment.
    return {
        LogField::count("sync every (minutes, 0 = by hand)", settings.syncMinutes),
        LogField::code("export preset", settings.exportPreset),
        LogField::flag("excel copy", settings.includeXLSX),
        LogField::flag("originals in bundles", settings.includeOriginals),
        LogField::flag("timestamp authority set", !settings.timestampAuthority.empty()),
        LogField::flag("auto-approve", settings.autoApprove),
        LogField::count("auto-approve threshold", settings.autoApproveThreshold),
        LogField::flag("training wheels", settings.trainingWheels),
        LogField::flag("suggest rules", settings.suggestRules),
        LogField::flag("fetch rates", settings.fetchRates),
        LogField::flag("backup folder set", !settings.backupFolder.empty()),
        LogField::code("backup cadence", settings.backupCadence),
        LogField::count("signature lock", settings.defaultLock),
        LogField::flag("mail provider detection", settings.lookupMailServers),
    };
}

void Diagnostics::write(const std::filesystem::path& to, Store* store, EngineLog& log,
                        const std::vector<LogField>& about, Instant now) {
    const auto folder = to.parent_path();
    // A bare file name has an empty parent path, and then there is no folder to make.
    if (!folder.empty() && !PrivateFiles::createFolders(folder)) {
        throwFileError(folder, "cannot create the folder", errno);
    }
    // Comes before the output and the ZIP writer, so the file is already private when the first
    // entry is written.
    createPrivateArchive(to);
    FileZipOutput output(to);
    ZipWriter zip(output, now);
    const auto add = [&](std::string_view name, std::string_view text) {
        zip.add(name, diagnosticsBytes(text), ZipWriter::Method::deflate);
    };
    add("README.txt", readme);
    add("about.txt", lines(about));
    // With a null store these two entries are left out; the README, the about text and the logs
    // still make an archive.
    if (store != nullptr) {
        add("store.txt", lines(storeFields(*store)));
        add("settings.txt", lines(settingsFields(AppSettings::load(*store))));
    }
    // Each log file is read whole into memory, one at a time, and added as it stands, without
    // passing through lines().
    for (const auto& file : log.files()) {
        const auto bytes = readFileBytes(file);
        zip.add("log/" + file.filename().string(), bytes, ZipWriter::Method::deflate);
    }
    // A ZIP's central directory comes after its entries, so finish() must follow the last add and
    // come before close(). An exception further up skips both.
    zip.finish();
    output.close();
}

} // namespace rz
