/*
 * Turns a payout document into payout records, one for each line of a CSV export or a single one
 * for a statement read as text. Existing records are returned before anything is parsed, so
 * repeating the call for a recorded document adds nothing. An unreadable export falls through to
 * the statement path, which fills in missing sums from the others where it can. Also here are the
 * recognition of the provider from text and the amount of a payout that no invoice has used yet.
 */
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "income/PayoutCSV.h"
#include "ocr/TextDocument.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// The statement's text: its text model's rows, else its search text, else
// nothing. A missing or damaged text model is no failure.
std::string statementText(Store& store, const DocumentRecord& document, Connection& connection) {
    std::optional<std::string> rows;
    // The failure is swallowed on purpose: rows then stays empty and the search text is used.
    try {
        const auto bytes = store.readFile("derived/" + document.id + "/text.json");
        rows = Income::rows(TextDocument::fromJson(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    } catch (const std::exception&) {
    }
    if (rows) {
        return *rows;
    }
    return DocumentIndex::text(connection, document.id).value_or("");
}

// The first `count` characters of a UTF-8 text.
std::string leadingCharacters(std::string_view text, int32_t count) {
    // Converts at most 4,096 bytes of a text that may be long. A UTF-8 character takes up to four
    // bytes, so the 400 characters asked for below fit into 1,600, and a character split at the
    // cut lies beyond them.
    const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(
        text.data(), static_cast<int32_t>(std::min<std::size_t>(text.size(), 4096))));
    std::string result;
    // moveIndex32 steps over whole code points, so a surrogate pair is not torn apart, and it
    // stops at the end of a shorter text.
    unicode.tempSubString(0, unicode.moveIndex32(0, count)).toUTF8String(result);
    return result;
}

std::optional<std::int64_t> addedAmounts(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::nullopt;
    }
    return sum;
}

} // namespace

PayoutRecord::Provider Income::provider(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);
    // The order decides when several names occur. A Stripe statement that also mentions a bank
    // account is Stripe, so the general word "bank" is tried last.
    if (lowered.find("stripe") != std::string::npos) {
        return PayoutRecord::Provider::stripe;
    }
    if (lowered.find("paypal") != std::string::npos) {
        return PayoutRecord::Provider::paypal;
    }
    if (lowered.find("bank") != std::string::npos || lowered.find("banque") != std::string::npos) {
        return PayoutRecord::Provider::bank;
    }
    return PayoutRecord::Provider::other;
}

// What is left of the gross after the matched amounts: 10,000 with 4,000 matched gives 6,000. Zero
// or less means used up, which callers test for themselves; absent means there is no gross to
// measure against.
std::optional<std::int64_t> Income::unmatchedGross(const PayoutRecord& payout,
                                                   Connection& connection) {
    if (!payout.grossMinor) {
        return std::nullopt;
    }
    const auto matched =
        connection
            .fetchValue<std::int64_t>(
                "SELECT sum(amount_minor) FROM payout_match WHERE payout_id = ?", {payout.id})
            .value_or(0);
    std::int64_t rest = 0;
    if (__builtin_sub_overflow(*payout.grossMinor, matched, &rest)) {
        return std::nullopt; // no true amount to give
    }
    return rest;
}

// Returns the payouts of a document and creates them on the first call. An unknown document, or
// one that is not a payout, gives an empty list and no failure.
std::vector<PayoutRecord> Income::recordIn(std::string_view documentId, Instant now,
                                           Connection& connection) {
    const auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
    if (!document || document->kind != DocumentRecord::Kind::payout) {
        return {};
    }
    auto recorded = Record::fetchAll<PayoutRecord>(
        connection,
        {.where = "document_id = ?", .arguments = {document->id}, .orderBy = "period_to, rowid"});
    if (!recorded.empty()) {
        return recorded;
    }

    if (document->mime == "text/csv" && document->originalPath) {
        std::optional<PayoutCSV> export_;
        try {
            export_ = PayoutCSV::parse(store_.readFile(*document->originalPath));
        } catch (const std::exception&) {
            // An export that cannot be read is read as a statement.
        }
        if (export_) {
            for (const auto& line : export_->lines) {
                auto payout =
                    PayoutRecord::create(UUIDv7::make(now), document->entityId, export_->provider);
                payout.documentId = document->id;
                // An export line stands for a single day, so the period begins and ends on it. The
                // document's own date and currency fill in where the line has none.
                payout.periodFrom = line.date ? line.date : document->docDate;
                payout.periodTo = payout.periodFrom;
                payout.grossMinor = line.gross;
                payout.feesMinor = line.fees;
                payout.netMinor = line.net;
                payout.currency = line.currency ? line.currency : document->currency;
                if (!line.reference.empty()) {
                    payout.reference = line.reference;
                }
                Record::insert(connection, payout);
                recorded.push_back(std::move(payout));
            }
            // A readable export ends here even without lines; it is not read a second time as a
            // statement.
            return recorded;
        }
    }

    const std::string text = statementText(store_, *document, connection);
    const auto read = parsePayout(text, document->currency);
    // Sums that leave 64 bits have no true value: they stay empty.
    std::optional<std::int64_t> fees =
        read.fees ? addedAmounts(*read.fees, read.refunds) : document->totalMinor;
    std::optional<std::int64_t> gross = read.gross;
    // Gross, fees and net are tied by gross = net + fees, so two give the third: a net of 9,700
    // with fees of 300 makes a gross of 10,000. With just one of them known, the others stay
    // empty.
    if (!gross && read.net && fees) {
        gross = addedAmounts(*read.net, *fees);
    }
    std::optional<std::int64_t> net = read.net;
    if (!net && read.gross && fees) {
        std::int64_t rest = 0;
        if (!__builtin_sub_overflow(*read.gross, *fees, &rest)) {
            net = rest;
        }
    }

    std::string vendorName;
    if (document->vendorId) {
        if (const auto vendor = Record::fetchOne<VendorRecord>(connection, {*document->vendorId})) {
            vendorName = vendor->name;
        }
    }
    // The provider is looked for in the vendor's name and the first 400 characters, so that a name
    // further down in the statement does not decide.
    auto payout = PayoutRecord::create(UUIDv7::make(now), document->entityId,
                                       provider(vendorName + " " + leadingCharacters(text, 400)));
    payout.documentId = document->id;
    payout.periodFrom = document->serviceFrom ? document->serviceFrom : document->docDate;
    payout.periodTo = document->serviceTo ? document->serviceTo : document->docDate;
    payout.grossMinor = gross;
    payout.feesMinor = fees;
    payout.netMinor = net;
    payout.currency = document->currency;
    Record::insert(connection, payout);
    return {payout};
}

std::vector<PayoutRecord> Income::recordPayouts(std::string_view documentId, Instant now) {
    return store_.writer().write(
        [&](Connection& connection) { return recordIn(documentId, now, connection); });
}

// For callers that want a single payout. An export with many lines is still recorded in full; just
// the first record is returned.
std::optional<PayoutRecord> Income::recordPayout(std::string_view documentId, Instant now) {
    auto recorded = recordPayouts(documentId, now);
    if (recorded.empty()) {
        return std::nullopt;
    }
    return std::move(recorded.front());
}

} // namespace rz
