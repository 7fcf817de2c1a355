/*
 * Checks a store against its own records and reports where the two differ. The run first copies
 * what it needs out of the database into one plain structure, then tests the search index, and
 * after that goes through originals, signed copies, closed periods, bundles and unrecorded files.
 * Findings collect in a report, whose methods separate the serious ones from the harmless.
 * Database damage narrows the check instead of ending it: rows read so far still count, and the
 * search for unrecorded files is left out. The run also writes: it removes unfinished bundles,
 * marks a faulty index for rebuilding and records an event for the active business.
 */
#include "store/StoreCheck.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/UUIDv7.h"
#include "records/DatabaseError.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/BackupCopy.h"
#include "store/BuildingFolder.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <set>

namespace rz {

namespace {

using ProblemKind = StoreCheck::Problem::Kind;

// These texts form the first part of a problem's id, so changing one changes the ids built from
// it. A new kind needs a row here and a case in problemText.
constexpr auto kinds = rawTextCases<ProblemKind>({
    {ProblemKind::missing, "missing"},
    {ProblemKind::mismatch, "mismatch"},
    {ProblemKind::unreadable, "unreadable"},
    {ProblemKind::missingDerived, "missingDerived"},
    {ProblemKind::gap, "gap"},
    {ProblemKind::bundle, "bundle"},
    {ProblemKind::orphan, "orphan"},
    {ProblemKind::unfinishedBundle, "unfinishedBundle"},
    {ProblemKind::damagedDatabase, "damagedDatabase"},
});

// Found and already mended, or harmless: the books need nothing done.
bool isSerious(const StoreCheck::Problem& problem) {
    // Only the harmless kinds are named, so a newly added kind counts as serious until it is
    // listed here.
    return problem.kind != ProblemKind::orphan && problem.kind != ProblemKind::unfinishedBundle;
}

// An undeleted document that has an original. The checksum stays optional so that a NULL column
// means there is nothing to compare, not a mismatch.
struct SelectedDocument {
    std::string id;
    std::string originalPath;
    std::optional<std::string> originalSha256;
};

// The document's id travels with the path so that a missing copy can be reported against its
// document.
struct SignedCopy {
    std::string documentID;
    std::string signedPath;
};

// The checksum here is plain text: a NULL column arrives as an empty string, which the comparison
// in run never accepts as a match.
struct RecordedBundle {
    std::string path;
    std::string sha256;
};

// Ledger numbers stay as the stored text, in the order the query gave them; numberedWithoutGap
// parses and sorts its own copy.
struct ClosedPeriod {
    std::vector<std::string> ledgerNumbers;
};

// Plain copies of the rows, so the slow hashing of files can happen after the database read has
// ended. It is filled by reference, which lets rows gathered before an exception survive it.
struct Gathered {
    // Exactly "ok" when the database is sound, otherwise the findings or the error's message. It
    // is still empty if the read failed before the integrity check answered, and run treats that
    // as damage too.
    std::string integrity;
    // What of the database could not be read for damage, as phrases ("the
    // documents"); empty when every part read whole.
    std::vector<std::string> unread;
    std::vector<SelectedDocument> documents;
    // Paths from document_origin. They serve only to keep such files from being reported as
    // orphans; they are not hashed.
    std::vector<std::string> originPaths;
    // Every document's id, deleted ones included: a folder of derived files
    // named by none of them was left by an intake that never recorded.
    std::set<std::string> documentIDs;
    std::vector<SignedCopy> signedCopies;
    std::vector<RecordedBundle> bundles;
    std::vector<ClosedPeriod> periods;
};

// A column's value as text; numbers are written in decimal so that no stored
// value stops the check.
std::optional<std::string> textOf(const DatabaseValue& value) {
    // NULL alone gives no value, so a caller can tell it from an empty text. A blob's bytes are
    // taken over unchanged.
    switch (value.storage()) {
    case DatabaseValue::Storage::text:
        return value.text();
    case DatabaseValue::Storage::integer:
        return std::to_string(value.integer());
    case DatabaseValue::Storage::real:
        return fixedDecimalText(value.real(), 6);
    case DatabaseValue::Storage::blob:
        return std::string(value.blob().begin(), value.blob().end());
    case DatabaseValue::Storage::null:
        break;
    }
    return std::nullopt;
}

// For columns where NULL and empty text may be treated alike.
std::string textOr(const DatabaseValue& value) {
    return textOf(value).value_or(std::string());
}

// Runs one part of the gathering; a part that meets a damaged page keeps the
// rows read before it and is named among the parts that did not read whole.
void gatherPart(Gathered& gathered, const std::string& part, const std::function<void()>& read) {
    try {
        read();
    } catch (const DatabaseError& error) {
        // Only damage is absorbed here. Any other database error ends the whole check, since its
        // findings would rest on rows that were never read.
        if (!error.isDamage()) {
            throw;
        }
        gathered.unread.push_back(part);
    }
}

void gather(Connection& connection, Gathered& gathered) {
    try {
        // SQLite answers with the single row "ok" when it finds nothing, otherwise with a row for
        // each finding. Two findings A and B become "A; B", which no longer equals "ok".
        for (const Row& row : connection.fetchAll("PRAGMA integrity_check")) {
            if (!gathered.integrity.empty()) {
                gathered.integrity += "; ";
            }
            gathered.integrity += textOr(row[0]);
        }
    } catch (const DatabaseError& error) {
        // A page that does not authenticate stops the integrity check
        // itself; what it answered is the finding.
        if (!error.isDamage()) {
            throw;
        }
        // The message replaces any findings joined so far.
        gathered.integrity = error.message();
    }
    // The two queries form one part: if the first meets damage, the second does not run and
    // documentIDs stays incomplete. The part is then listed in unread, which keeps run from
    // judging orphans by that set.
    gatherPart(gathered, L("the documents"), [&] {
        connection.forEachRow(
            "SELECT id, original_path, original_sha256 FROM document "
            "WHERE original_path IS NOT NULL AND deleted_at IS NULL",
            {}, [&](const Row& row) {
                // The checksum goes through textOf, not textOr, to keep NULL apart from an empty
                // text.
                gathered.documents.push_back({textOr(row[0]), textOr(row[1]), textOf(row[2])});
            });
        connection.forEachRow("SELECT id FROM document", {},
                              [&](const Row& row) { gathered.documentIDs.insert(textOr(row[0])); });
    });
    gatherPart(gathered, L("the documents' further origins"), [&] {
        connection.forEachRow(
            "SELECT original_path FROM document_origin WHERE original_path IS NOT NULL", {},
            [&](const Row& row) { gathered.originPaths.push_back(textOr(row[0])); });
    });
    gatherPart(gathered, L("the signed copies"), [&] {
        connection.forEachRow("SELECT document_id, signed_path FROM signature_event", {},
                              [&](const Row& row) {
                                  gathered.signedCopies.push_back({textOr(row[0]), textOr(row[1])});
                              });
    });
    gatherPart(gathered, L("the bundles handed over"), [&] {
        connection.forEachRow("SELECT path, sha256 FROM bundle", {}, [&](const Row& row) {
            gathered.bundles.push_back({textOr(row[0]), textOr(row[1])});
        });
    });
    gatherPart(gathered, L("the closed periods"), [&] {
        // The ids are collected first, so each period's own query starts after this one has
        // finished.
        std::vector<std::string> periodIDs;
        connection.forEachRow("SELECT id FROM period WHERE status = 'closed'", {},
                              [&](const Row& row) { periodIDs.push_back(textOr(row[0])); });
        for (const std::string& id : periodIDs) {
            ClosedPeriod period;
            connection.forEachRow(
                "SELECT ledger_no FROM document WHERE period_id = ? AND ledger_no IS NOT NULL",
                {id}, [&](const Row& row) { period.ledgerNumbers.push_back(textOr(row[0])); });
            // Reached only when all of the period's numbers were read. A damaged page in the query
            // above drops the half-read period, which would otherwise look as if it had a gap,
            // while the periods before it stay.
            gathered.periods.push_back(std::move(period));
        }
    });
}

// What the check says of a damaged database file: what still read, and
// that the newest backup copy replaces it.
std::string damagedDatabaseText(const Gathered& gathered) {
    // An empty list here means the damage came from the integrity check or from the end of the
    // read, not from a part that failed.
    if (gathered.unread.empty()) {
        return L("The database file is damaged, but everything in it still reads: %lld "
                 "documents were checked. Restore the newest backup copy to replace the file "
                 "(File \u203A Restore from a Backup\u2026).",
                 {static_cast<long long>(gathered.documents.size())},
                 "Store check; %lld is how many documents still read.");
    }
    std::string parts;
    // Joins the parts as a spoken list: two give "A and B", three give "A, B and C".
    for (std::size_t i = 0; i < gathered.unread.size(); ++i) {
        if (i > 0) {
            parts += i + 1 == gathered.unread.size()
                         ? L(" and ", {}, "Joins the last two of a list.")
                         : std::string(", ");
        }
        parts += gathered.unread[i];
    }
    return L("The database file is damaged: %@ can't be read whole, and no file was taken for "
             "one no record names. What still reads was checked. Restore the newest backup copy "
             "(File \u203A Restore from a Backup\u2026).",
             {parts}, "Store check; %@ lists the parts of the database that can't be read.");
}

// A path recorded in the database that names a file inside the store folder;
// anything else is treated as absent.
std::optional<std::filesystem::path> storeFile(const Store& store, std::string_view path) {
    // Without a folder nothing can be found, so every recorded path counts as absent.
    if (!store.folder()) {
        return std::nullopt;
    }
    try {
        // This must come before the path is joined to the folder: joining an absolute path with
        // the / operator would discard the folder and point outside the store.
        Store::checkStorePath(path);
    } catch (const OriginalsError&) {
        return std::nullopt;
    }
    std::error_code error;
    const auto file = *store.folder() / std::filesystem::path(std::string(path));
    // The link itself is examined, not its target, so a link that leads nowhere still counts as
    // present and shows up later when it is read. A status that can't be obtained counts as
    // absent.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return std::nullopt;
    }
    return file;
}

// Takes the last non-empty part between hyphens as a number: "2024-05-0012" gives 12, and "A-7-"
// gives 7 because the empty part after the last hyphen is passed over. A last part with anything
// but digits gives no value.
std::optional<std::int64_t> sequenceNumber(std::string_view ledgerNumber) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= ledgerNumber.size()) {
        // When no hyphen is left, find returns npos and min turns it into the text's length. The
        // next start then lies beyond the end and the loop stops.
        const std::size_t end = std::min(ledgerNumber.find('-', start), ledgerNumber.size());
        if (end > start) {
            last = ledgerNumber.substr(start, end - start);
        }
        start = end + 1;
    }
    if (last.empty() ||
        !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), value);
    // Digits alone can still exceed 64 bits; such a number gives no value instead of a wrapped
    // one.
    if (error != std::errc() || end != last.data() + last.size()) {
        return std::nullopt;
    }
    return value;
}

// Sorted, the numbers must be exactly 1, 2, 3 and so on. 3, 1, 2 passes; 1, 3 fails at the second
// place, where 2 is expected; 1, 1 fails there too, so a duplicate counts as a gap. An empty list
// passes.
bool numberedWithoutGap(const std::vector<std::string>& ledgerNumbers) {
    std::vector<std::int64_t> numbers;
    for (const std::string& number : ledgerNumbers) {
        // Numbers containing "-S" stay out of the sequence, so they neither fill a place nor leave
        // one open.
        if (number.find("-S") != std::string::npos) {
            continue;
        }
        // A number without a readable sequence part is left out and does not fail the period by
        // itself.
        if (const auto value = sequenceNumber(number)) {
            numbers.push_back(*value);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != static_cast<std::int64_t>(i) + 1) {
            return false;
        }
    }
    return true;
}

// The first seven characters (not bytes) of a text.
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < text.size()) {
        const auto byte = static_cast<unsigned char>(text[end]);
        // In UTF-8, bytes of the form 10xxxxxx continue a character. Counting only the others, and
        // stopping just before the next one begins, keeps the last character's bytes together.
        if ((byte & 0xC0) != 0x80) {
            if (characters == count) {
                break;
            }
            ++characters;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

// Counts problems of any of the wanted kinds, so one figure can cover several kinds.
std::int64_t countOf(const StoreCheck::Report& report, std::initializer_list<ProblemKind> wanted) {
    return std::count_if(
        report.problems.begin(), report.problems.end(), [&](const StoreCheck::Problem& problem) {
            return std::find(wanted.begin(), wanted.end(), problem.kind) != wanted.end();
        });
}

} // namespace

// The switch has no default, which lets a compiler point out a kind without a text. A value
// outside the enumeration gives an empty text.
std::string StoreCheck::problemText(Problem::Kind kind) {
    switch (kind) {
    case ProblemKind::missing:
        return L("The original is missing");
    case ProblemKind::mismatch:
        return L("The original doesn't match its checksum");
    case ProblemKind::unreadable:
        return L("The original can't be decrypted");
    case ProblemKind::missingDerived:
        return L("A signed copy is missing");
    case ProblemKind::gap:
        return L("A closed period's ledger numbers have a gap");
    case ProblemKind::bundle:
        return L("A bundle differs from what was handed over");
    case ProblemKind::orphan:
        return L("A file no document points to");
    case ProblemKind::unfinishedBundle:
        return L("An unfinished bundle had left unencrypted copies of originals; they were "
                 "removed");
    case ProblemKind::damagedDatabase:
        return L("The database file is damaged");
    }
    return {};
}

RZ_RAW_TEXT_CASES(StoreCheck::Problem::Kind, kinds);

// The kind comes first so that one path with two different problems has two ids: an orphan at
// "originals/a.pdf" becomes "orphanoriginals/a.pdf".
std::string StoreCheck::Problem::id() const {
    return std::string(toRaw(kind)) + path;
}

// Stricter than needsAttention: a single orphan makes the report not clean, though it asks nothing
// of anyone.
bool StoreCheck::Report::isClean() const {
    return problems.empty() && database == "OK" && searchIndex == "OK";
}

std::vector<StoreCheck::Problem> StoreCheck::Report::serious() const {
    std::vector<Problem> found;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(found), isSerious);
    return found;
}

// Database and index are tested separately because a damaged index adds no problem to the list.
bool StoreCheck::Report::needsAttention() const {
    const bool anySerious = std::any_of(problems.begin(), problems.end(), isSerious);
    return anySerious || database != "OK" || searchIndex != "OK";
}

// An original that can't be read counts as mismatched here; the log entry in run keeps the two
// apart.
std::int64_t StoreCheck::Report::mismatched() const {
    return countOf(*this, {ProblemKind::mismatch, ProblemKind::unreadable});
}

std::int64_t StoreCheck::Report::missing() const {
    return countOf(*this, {ProblemKind::missing});
}

// The localized line for display. Its problem count covers the serious ones only, so it can say 0
// while the list holds orphans.
std::string StoreCheck::Report::summary() const {
    return L("%@ originals verified, %lld problems",
             {Interface::count(originalsOK), static_cast<long long>(serious().size())});
}

// The wording stored with the event, built without translating it. It counts as summary does: one
// serious problem gives "1 problem", none gives "0 problems".
std::string StoreCheck::Report::historySummary() const {
    const std::size_t count = serious().size();
    return Interface::count(originalsOK) + " originals verified, " + std::to_string(count) +
           " problem" + (count == 1 ? "" : "s");
}

// A store never verified is due at once, and one verified exactly backgroundEvery ago is due as
// well.
bool StoreCheck::backgroundDue(std::optional<Instant> lastVerified, Instant now) {
    return !lastVerified || now - *lastVerified >= backgroundEvery;
}

StoreCheck::Report StoreCheck::run(Instant now) {
    // Durations come from the steady clock, which a change of the system time does not disturb;
    // the now passed in only dates what is written.
    const auto started = std::chrono::steady_clock::now();
    Report report;
    Gathered gathered;
    try {
        store_.writer().read([&](Connection& connection) { gather(connection, gathered); });
    } catch (const DatabaseError& error) {
        // After a damaged page the read's end may fail as well: what was
        // gathered until then stands, with the damage as its finding.
        if (!error.isDamage()) {
            throw;
        }
        // An earlier finding says more and is kept. An "ok" has to be overwritten, or the failed
        // read would pass as a sound database.
        if (gathered.integrity.empty() || gathered.integrity == "ok") {
            gathered.integrity = error.message();
        }
    }

    if (gathered.integrity != "ok") {
        report.database = "Damaged: " + gathered.integrity;
    }
    // Both conditions are needed: the integrity check may answer "ok" while one of the gathering
    // queries still meets damage.
    const bool databaseWhole = gathered.integrity == "ok" && gathered.unread.empty();
    // Both faults are mended by rebuilding the index from the documents.
    const std::string damagedIndex = "Damaged: rebuild it in Settings \u203A Advanced";
    try {
        // SQLite's full-text index takes its integrity check as an insert into the table's own
        // column, so it needs the writing connection although it adds no row. An inconsistent
        // index makes the statement fail.
        store_.writer().write([](Connection& connection) {
            connection.execute("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')");
        });
    } catch (const std::exception&) {
        report.searchIndex = damagedIndex;
    }
    DocumentIndex::Faults indexFaults;
    try {
        // A second test by the program's own check, run whatever the first one found, because its
        // result also supplies the unindexed list.
        indexFaults = store_.writer().read(DocumentIndex::check);
    } catch (const std::exception&) {
        report.searchIndex = damagedIndex;
    }
    if (!indexFaults.empty()) {
        report.searchIndex = damagedIndex;
    }
    // Moved out only after the test for emptiness above, since the move may empty the list.
    report.unindexed = std::move(indexFaults.unindexed);

    const auto add = [&](ProblemKind kind, std::string path, std::optional<std::string> documentID,
                         std::string text) {
        report.problems.push_back({kind, std::move(path), std::move(documentID), std::move(text)});
    };
    if (!databaseWhole) {
        add(ProblemKind::damagedDatabase, "vault.sqlite", std::nullopt,
            damagedDatabaseText(gathered));
    }

    // Each original ends in exactly one outcome: missing, unreadable, mismatched or counted as OK.
    for (const SelectedDocument& document : gathered.documents) {
        if (!storeFile(store_, document.originalPath)) {
            add(ProblemKind::missing, document.originalPath, document.id,
                problemText(ProblemKind::missing));
            continue;
        }
        std::string digest;
        try {
            digest = store_.sha256(document.originalPath);
        } catch (const std::exception&) {
            add(ProblemKind::unreadable, document.originalPath, document.id,
                problemText(ProblemKind::unreadable));
            continue;
        }
        // Without a recorded checksum there is nothing to compare, so an original that could be
        // read through counts as OK.
        if (document.originalSha256 && digest != *document.originalSha256) {
            add(ProblemKind::mismatch, document.originalPath, document.id,
                problemText(ProblemKind::mismatch));
        } else {
            ++report.originalsOK;
        }
    }

    for (const SignedCopy& copy : gathered.signedCopies) {
        // Signed copies are tested for presence only; nothing is hashed here.
        if (storeFile(store_, copy.signedPath)) {
            ++report.derivedOK;
        } else {
            add(ProblemKind::missingDerived, copy.signedPath, copy.documentID,
                problemText(ProblemKind::missingDerived));
        }
    }

    for (const ClosedPeriod& period : gathered.periods) {
        if (numberedWithoutGap(period.ledgerNumbers)) {
            ++report.closedPeriods;
        } else {
            // Taking the first number is allowed because an empty list never fails the gap test. A
            // first number of "2024-05-0012" makes the problem's path "2024-05".
            add(ProblemKind::gap, firstCharacters(period.ledgerNumbers.front(), 7), std::nullopt,
                problemText(ProblemKind::gap));
        }
    }

    for (const RecordedBundle& bundle : gathered.bundles) {
        const auto file = storeFile(store_, bundle.path);
        if (!file) {
            // A deleted bundle has the same kind as an altered one but its own text, as exports
            // may be deleted.
            add(ProblemKind::bundle, bundle.path, std::nullopt,
                L("A bundle handed over is no longer in the store (exports can be deleted; the "
                  "documents are safe)"));
            continue;
        }
        std::string digest;
        try {
            digest = Hashing::sha256Hex(*file);
        } catch (const std::exception&) {
        }
        // A failed hash leaves the digest empty. The first condition keeps it from matching a
        // record whose checksum is empty as well.
        if (!digest.empty() && digest == bundle.sha256) {
            ++report.bundlesOK;
        } else {
            add(ProblemKind::bundle, bundle.path, std::nullopt, problemText(ProblemKind::bundle));
        }
    }

    if (const auto& folder = store_.folder()) {
        // Such a folder holds originals in the clear and is never finished:
        // it goes, and the report says it was there.
        for (std::string& path : BuildingFolder::removeUnfinished(*folder)) {
            add(ProblemKind::unfinishedBundle, std::move(path), std::nullopt,
                problemText(ProblemKind::unfinishedBundle));
        }
    }
    // A file is taken for an orphan only when every record was read: one
    // that a damaged page hides still names its file.
    if (const auto& folder = store_.folder(); folder && gathered.unread.empty()) {
        // A file in originals is known through a further origin or an undeleted document. The
        // original of a deleted document is therefore known only if document_origin names it.
        std::set<std::string> known(gathered.originPaths.begin(), gathered.originPaths.end());
        for (const SelectedDocument& document : gathered.documents) {
            known.insert(document.originalPath);
        }
        constexpr std::array<std::string_view, 1> originals{"originals"};
        for (const BackupCopy::WalkedFile& file : BackupCopy::walk(*folder, originals)) {
            if (!known.contains(file.path)) {
                add(ProblemKind::orphan, file.path, std::nullopt, problemText(ProblemKind::orphan));
            }
        }
        constexpr std::array<std::string_view, 1> derived{"derived"};
        for (const BackupCopy::WalkedFile& file : BackupCopy::walk(*folder, derived)) {
            const std::string_view path = file.path;
            // The folder's name lies between the first two slashes: in "derived/abc/x.pdf" start
            // is 8 and end is 11, which gives "abc". A file directly under derived has no second
            // slash and is passed over.
            const auto start = path.find('/') + 1;
            const auto end = path.find('/', start);
            if (end != std::string_view::npos &&
                !gathered.documentIDs.contains(std::string(path.substr(start, end - start)))) {
                add(ProblemKind::orphan, file.path, std::nullopt, problemText(ProblemKind::orphan));
            }
        }
    }

    // Measured before logging and recording, so the time covers the checking alone.
    const auto took = std::chrono::steady_clock::now() - started;
    report.seconds = std::chrono::duration<double>(took).count();

    Log::note(
        "Store verified",
        {LogField::flag("database ok", report.database == "OK"),
         LogField::flag("search index ok", report.searchIndex == "OK"),
         LogField::count("originals ok", report.originalsOK),
         LogField::count("missing", countOf(report, {ProblemKind::missing})),
         LogField::count("mismatched", countOf(report, {ProblemKind::mismatch})),
         LogField::count("unreadable", countOf(report, {ProblemKind::unreadable})),
         LogField::count("signed copies missing", countOf(report, {ProblemKind::missingDerived})),
         LogField::count("ledger gaps", countOf(report, {ProblemKind::gap})),
         LogField::count("bundles ok", report.bundlesOK),
         LogField::count("bundle problems", countOf(report, {ProblemKind::bundle})),
         LogField::count("orphans", countOf(report, {ProblemKind::orphan})),
         LogField::count("unfinished bundles removed",
                         countOf(report, {ProblemKind::unfinishedBundle})),
         LogField::duration("took", took)});

    try {
        store_.writer().write([&](Connection& connection) {
            // This comes before the search for the active business, because the return below would
            // otherwise skip the mark when there is none.
            if (report.searchIndex != "OK") {
                // The index is derived from the documents: whoever runs due
                // rebuilds mends it.
                Store::setSetting(DocumentIndex::rebuildDueSetting, "true", std::nullopt, now,
                                  connection);
            }
            const auto business = store_.activeEntity(connection);
            if (!business) {
                return;
            }
            Record::insert(connection, EventRecord{UUIDv7::make(now), business->id, std::nullopt,
                                                   now, EventRecord::Kind::verified,
                                                   report.historySummary(), std::nullopt});
        });
    } catch (const DatabaseError& error) {
        // A full disk, or a damaged page where the event would go: the
        // findings still reach the person, who needs them most then.
        if (!error.isDamage() && !error.isOutOfSpace()) {
            throw;
        }
        Log::note("Store check not recorded", LogField::error(error));
    }
    return report;
}

} // namespace rz
