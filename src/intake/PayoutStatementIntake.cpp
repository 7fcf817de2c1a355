/*
 * Turns a CSV's bytes into a stored original and the database rows that describe it. The bytes are
 * parsed first, then the original is saved, and one write transaction fills a draft document, adds
 * the vendor if it is new, and inserts the document with its index, origin and event rows. The id
 * made before saving ties the file to those rows. Because the file is saved outside the
 * transaction, each way out that records no new document after saving has to remove it again.
 */
#include "intake/PayoutStatementIntake.h"

#include "core/Money.h"
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "income/PayoutCSV.h"
#include "intake/PipelineReasons.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// The search index keeps the first this many characters of a statement.
constexpr int32_t indexedCharacters = 2'000'000;

// The file's text for the search index: invalid UTF-8 replaced with U+FFFD,
// cut after the first characters (grapheme clusters) the index keeps.
std::string statementIndexText(std::span<const std::uint8_t> data) {
    // ICU takes the length as an int32_t, so the size is capped before the cast; a larger one
    // would turn into a wrong or negative length.
    const std::size_t size = std::min<std::size_t>(
        data.size(), static_cast<std::size_t>(std::numeric_limits<int32_t>::max()));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(data.data()), static_cast<int32_t>(size)));
    // A cluster is at least one code unit, so a shorter text is whole.
    if (text.length() > indexedCharacters) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> clusters(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_SUCCESS(status)) {
            clusters->setText(text);
            // Moves that many cluster boundaries on from the start and gives a code unit offset,
            // or DONE when the text has fewer clusters. A CR LF pair is two units but one cluster,
            // so 2,000,001 units holding one such pair are 2,000,000 clusters: the offset is
            // 2,000,001 and nothing is cut.
            const int32_t end = clusters->next(indexedCharacters);
            if (end != icu::BreakIterator::DONE) {
                text.truncate(end);
            }
        } else {
            // Without an iterator the limit counts UTF-16 code units instead of clusters, which
            // keeps the text bounded all the same.
            text.truncate(indexedCharacters);
        }
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// The statement's original goes again when its record could not be written:
// made writable first, and any failure to remove it left for the store check,
// which reports files that no record names.
void removeStatementOriginal(Store& store, const std::string& path) noexcept {
    // Runs inside a catch block as well, so a failure to resolve the path is swallowed here: the
    // function is noexcept, and an exception leaving it would end the process instead of letting
    // the first error travel on.
    try {
        const auto file = store.url(path);
        std::error_code ignored;
        std::filesystem::permissions(file, std::filesystem::perms(0644),
                                     std::filesystem::perm_options::replace, ignored);
        std::filesystem::remove(file, ignored);
    } catch (...) {
    }
}

// The draft passed through the write transaction: the document row, and beside it what other rows
// need. The reasons become the document's JSON and the outcome's codes, the vendor name goes to
// the search index and the label opens the event's text.
struct StatementDocument {
    DocumentRecord document;
    std::vector<ReviewReason> reasons;
    std::optional<std::string> vendorName;
    std::string label;
};

// The provider's vendor of the business, found by its normalized name, made
// when the business has none yet.
VendorRecord providerVendor(const std::string& providerName, const std::string& entityId,
                            Instant now, Connection& connection) {
    // Looked up and stored by the same normalization, so spellings that normalize alike share one
    // vendor. Should several rows match, the lowest rowid wins, which keeps the choice stable
    // between runs.
    const auto normalized = VendorRecord::normalize(providerName);
    if (auto known = Record::fetchFirst<VendorRecord>(
            connection, {.where = "entity_id = ? AND normalized_name = ?",
                         .arguments = {entityId, normalized},
                         .orderBy = "rowid"})) {
        return *known;
    }
    auto vendor = VendorRecord::create(UUIDv7::make(now), entityId, providerName, std::nullopt,
                                       std::nullopt, std::nullopt);
    // Inserted through the caller's connection, so a new vendor belongs to the same transaction as
    // its document and is not left behind when that fails.
    Record::insert(connection, vendor);
    return vendor;
}

// Fills the draft in place and adds its review reasons; the one row it may write itself is the
// vendor. The document must already carry its business, since the vendor is searched within it,
// and the caller must insert it afterwards, or these fields are lost.
void fillFromStatement(StatementDocument& made, const PayoutCSV& statement, Instant now,
                       Connection& connection) {
    DocumentRecord& document = made.document;
    const auto vendor = providerVendor(statement.providerName, document.entityId, now, connection);
    made.vendorName = vendor.name;
    // Counted before this document is inserted, so it does not count itself. A vendor with a seen
    // count of 0 and no documents is reported as new; once one document refers to it, the next
    // statement finds 1 and adds no such reason.
    const auto referring = connection.fetchValue<std::int64_t>(
        "SELECT count(*) FROM document WHERE vendor_id = ?", {vendor.id});
    if (vendor.seenCount == 0 && referring.value_or(0) == 0) {
        made.reasons.push_back(PipelineReasons::newVendor(vendor.name));
    }
    document.vendorId = vendor.id;
    document.categoryId = vendor.defaultCategoryId;
    document.vatTreatment = vendor.defaultVatTreatment;
    // The document is dated by the last day the statement covers, while the service period spans
    // first to last: lines from 3 to 28 March give a document date of 28 March.
    document.docDate = statement.lastDate();
    document.serviceFrom = statement.firstDate();
    document.serviceTo = statement.lastDate();

    const auto currency = statement.currency();
    // Amounts and refunds are both asked for in one currency, so without it the draft ends here:
    // vendor and dates stay, the amounts stay unset and the reason sends it to review.
    if (!currency) {
        made.reasons.push_back(ReviewReason{
            "CURRENCY_UNKNOWN", "Couldn't tell which currency this is in.", "currency"});
        return;
    }
    // The fee sum stands as both first and third amount with zero between: fees of 12.50 give
    // 12.50, 0 and 12.50. When no sum comes back, the amounts are left unset rather than set to
    // zero.
    if (const auto fees = statement.fees(*currency)) {
        document.setAmounts(Money{*fees, *currency}, Money{0, *currency}, Money{*fees, *currency});
    }
    const auto refunds = statement.refunds(*currency);
    // A missing sum and a sum of zero both mean no note and no reason.
    if (refunds && *refunds > 0) {
        const auto amount = MoneyFormat::english(Money{*refunds, *currency});
        document.notes = "Includes a refund of " + amount + ", booked under fees.";
        made.reasons.push_back(PipelineReasons::negativeLine(amount));
    }
    if (statement.mixesCurrencies()) {
        ReviewReason reason{"PAYOUT_CSV_CURRENCIES",
                            "This export has lines in several currencies; the fees here are "
                            "those in " +
                                currency->code() + "."};
        reason.field = "total";
        reason.args = std::map<std::string, std::string>{{"currency", currency->code()}};
        made.reasons.push_back(std::move(reason));
    }
}

} // namespace

namespace PayoutStatementIntake {

bool takes(std::string_view fileName) {
    return PipelineReasons::pathExtension(fileName) == "csv";
}

IngestOutcome ingestCSV(Store& store, const IngestItem& item, const ItemDigests& digests,
                        Instant now) {
    const auto statement = PayoutCSV::parse(item.data);
    // Decided before the business is looked up and before anything is stored, so an e-mail's
    // unknown CSV leaves no file and is ignored even when there is no business.
    if (!statement && (item.originKind == DocumentRecord::OriginKind::attachment ||
                       item.originKind == DocumentRecord::OriginKind::emailBody)) {
        return IngestOutcome::ignored("MIME_IGNORED:csv");
    }
    const auto entity = store.writer().read(
        [&](Connection& connection) { return HashDuplicates::business(item, store, connection); });
    if (!entity) {
        throw IngestError(IngestError::Case::noEntity);
    }

    // One id serves the stored file and the document row. The year comes from the local day, so an
    // intake just after local midnight on 1 January is filed under the new year even if UTC is
    // still in the old one.
    const auto id = UUIDv7::make(now);
    const auto year = static_cast<int>(PipelineReasons::localToday(now).year());
    const auto stored = store.saveOriginal(item.data, "csv", year, id);
    try {
        // Converted before the write begins, so the single writer is not held while a large file
        // is decoded and cut.
        const auto indexText = statementIndexText(item.data);
        // Kept outside the lambda because it decides the result after the commit: when it is set,
        // the "DUPLICATE" outcome the lambda returns is dropped and a duplicate outcome naming the
        // document is returned instead.
        std::optional<DocumentRecord> arrivedMeanwhile;
        auto outcome = store.writer().write([&](Connection& connection) {
            // Statements taken in side by side: the same file may have been
            // recorded since the look-up at admission. Asked again under the
            // single writer, it becomes one more arrival of that document.
            arrivedMeanwhile = HashDuplicates::byHash(digests.origin, entity->id, connection);
            if (arrivedMeanwhile) {
                HashDuplicates::recordArrival(*arrivedMeanwhile, item, digests, now, connection);
                return IngestOutcome::ignored("DUPLICATE");
            }
            const auto kind =
                statement ? DocumentRecord::Kind::payout : DocumentRecord::Kind::unknown;
            StatementDocument made{
                DocumentRecord::create(id, entity->id, kind, item.originKind, now, now),
                {},
                {},
                {}};
            DocumentRecord& document = made.document;
            document.messageId = item.messageId;
            document.originPath = item.originPath.value_or(item.fileName);
            document.originDevice = item.originDevice;
            document.originAt = item.originAt;
            document.originalPath = stored.path;
            document.originalSha256 = digests.file;
            document.originalBytes = stored.bytes;
            document.mime = "text/csv";
            if (statement) {
                fillFromStatement(made, *statement, now, connection);
                made.label = statement->providerName + " payout export, " +
                             std::to_string(statement->lines.size()) + " lines";
            } else {
                made.reasons.push_back(ReviewReason{
                    "PAYOUT_CSV_UNKNOWN",
                    "Rizozazez Zudur reads payout exports from Stripe, PayPal and Wise. This CSV "
                    "has another layout: check it, or mark \u201CNot a document\u201D."});
                made.label = "CSV file";
            }
            // Serialized once every reason has been added; one pushed after this line would reach
            // the outcome's codes but not the stored row.
            document.reviewReasonsJson = PipelineReasons::json(made.reasons);
            Record::insert(connection, document);
            DocumentIndex::write(connection, id,
                                 {made.vendorName, std::nullopt, std::nullopt, std::nullopt,
                                  indexText, document.notes});
            // Holds digests.origin, the digest the duplicate look-up above asks for, while the
            // document row holds digests.file.
            connection.execute(
                "INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
                "origin_device, received_at, origin_at, sha256, is_primary, original_path)\n"
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
                {id, item.originKind, item.messageId, document.originPath, item.originDevice, now,
                 item.originAt, digests.origin, stored.path});
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), entity->id, id, now,
                                       EventRecord::Kind::ingested,
                                       made.label + " " + digests.originText, std::nullopt});
            std::vector<std::string> codes;
            for (const auto& reason : made.reasons) {
                codes.push_back(reason.code);
            }
            return IngestOutcome::created(id, std::string(toRaw(kind)), std::move(codes));
        });
        if (arrivedMeanwhile) {
            // The arrival was recorded without this path, so the copy just saved belongs to no row
            // and is removed once the transaction is through.
            removeStatementOriginal(store, stored.path);
            return IngestOutcome::duplicate(arrivedMeanwhile->id,
                                            HashDuplicates::label(*arrivedMeanwhile, store));
        }
        return outcome;
    } catch (...) {
        removeStatementOriginal(store, stored.path);
        throw;
    }
}

} // namespace PayoutStatementIntake

} // namespace rz
