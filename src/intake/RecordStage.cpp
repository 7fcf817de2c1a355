/*
 * Stores one processed document through the given connection and returns the reasons for a person
 * to review it. It starts from the reasons of the extraction, adjusts them for kind, currency and
 * flags, finds or creates the vendor, and fills the document in memory. The fingerprint is then
 * made from the filled document and matched against stored ones, and only after that are the
 * document and the rows that refer to it written. Vendor creation comes earlier, so a vendor row
 * may exist before the document does. The code opens no transaction itself, so keeping these
 * writes together is up to the caller.
 */
#include "intake/RecordStage.h"

#include "core/MoneyFormat.h"
#include "core/UTF8.h"
#include "core/UUIDv7.h"
#include "extract/Thresholds.h"
#include "income/Income.h"
#include "intake/Fingerprints.h"
#include "intake/PipelineReasons.h"
#include "ocr/AmountParser.h"
#include "ocr/Identifiers.h"
#include "ocr/Lexicon.h"
#include "ocr/UnicodeText.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/FieldRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

// The most text of one document the full-text index keeps, in characters.
constexpr std::size_t recordFullTextCharacters = 2'000'000;

bool flagsHold(const std::vector<std::string>& flags, std::string_view flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::optional<std::string> extractedText(const Extraction& extraction, std::string_view name) {
    if (const auto value = extraction.value(name)) {
        return value->text;
    }
    return std::nullopt;
}

std::optional<LocalDate> extractedDate(const Extraction& extraction, std::string_view name) {
    const auto value = extraction.value(name);
    if (!value) {
        return std::nullopt;
    }
    // A date already parsed wins; otherwise the field's text is read as an ISO date.
    return value->date ? value->date : LocalDate::fromIso(value->text);
}

ReviewReason unsureKindReason(std::string_view outsideName) {
    // A file's name is outside bytes; the reason is text people read.
    const std::string fileName = UTF8::lossy(outsideName);
    ReviewReason reason;
    reason.code = "KIND_UNSURE";
    reason.text = fileName + " doesn't look like an invoice, receipt or contract. Keep it, or mark "
                             "\u201CNot a document\u201D.";
    reason.args = std::map<std::string, std::string>{{"file", fileName}};
    return reason;
}

// The presence of a field is enough here; its value is not looked at.
bool readsAmounts(const Extraction& extraction) {
    return extraction.fields.contains("net") || extraction.fields.contains("vat") ||
           extraction.fields.contains("total");
}

// Whether the total was printed beside a bare "$" only, which names no
// dollar in particular ("US$", "CA$" and "A$" do).
bool bareDollarBesideTotal(const Extraction& extraction) {
    const auto total = extraction.value("total");
    if (!total) {
        return false;
    }
    bool bare = false;
    for (std::size_t at = total->source.find('$'); at != std::string::npos;
         at = total->source.find('$', at + 1)) {
        // A "$" at the very start gets a space as its neighbour and so counts as bare. The
        // unsigned type matters: std::isalpha is undefined for negative values, which bytes
        // outside ASCII can be.
        const unsigned char before = at > 0 ? total->source[at - 1] : ' ';
        if (std::isalpha(before)) {
            // One sign with a letter before it settles the matter for the whole source: "$10"
            // gives true, "$10 (US$10)" gives false.
            return false;
        }
        bare = true;
    }
    return bare;
}

// The question put to the reviewer about amounts read without a currency:
// which one, with the dollars a bare "$" leaves open.
ReviewReason currencyQuestion(const Extraction& extraction) {
    ReviewReason reason = Extractor::missingReason("currency");
    if (bareDollarBesideTotal(extraction)) {
        std::string choices;
        const auto codes = AmountParser::dollarCodes();
        // Names at most three codes; the ellipsis in the text below leaves the list open.
        for (std::size_t index = 0; index < codes.size() && index < 3; ++index) {
            choices += (choices.empty() ? "" : ", ") + std::string(codes[index]);
        }
        reason.text = "Which currency? $ could be " + choices + "\u2026";
        reason.args = std::map<std::string, std::string>{{"sign", "$"}, {"choices", choices}};
    }
    return reason;
}

// "Invoice", "Credit Note"; "Document" for a kind not yet known.
std::string kindWord(const std::string& kind) {
    if (kind == "unknown") {
        return "Document";
    }
    std::string word;
    bool startOfWord = true;
    for (const char c : kind) {
        if (c == '_') {
            word += ' ';
            startOfWord = true;
        } else {
            // Only ASCII small letters at the start of a word are raised; other characters pass
            // unchanged.
            word += startOfWord && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            startOfWord = false;
        }
    }
    return word;
}

// The part after the last at sign, empty parts left out; the whole address
// when it has none.
std::optional<std::string> senderMailDomain(std::string_view address) {
    std::optional<std::string_view> last;
    std::size_t start = 0;
    while (start <= address.size()) {
        const auto at = address.find('@', start);
        const std::string_view part = address.substr(
            start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!part.empty()) {
            last = part;
        }
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    if (!last) {
        return std::nullopt;
    }
    return std::string(*last);
}

// The first `count` user-perceived characters of the text.
std::string firstCharacters(std::string text, std::size_t count) {
    // A character is at least one byte: a text no longer than `count` bytes
    // is whole.
    if (text.size() <= count) {
        return text;
    }
    const std::vector<std::string_view> characters = rz::characters(text);
    if (characters.size() <= count) {
        return text;
    }
    // The views point into `text`, so the start of the first character to drop is the number of
    // bytes to keep. For "éab" and a count of 2 that is "b" at byte 3, which leaves "éa". The text
    // must not change between the split and this line.
    text.resize(static_cast<std::size_t>(characters[count].data() - text.data()));
    return text;
}

std::optional<VendorRecord> resolveVendor(const RecordStage::Input& input, const std::string& kind,
                                          Connection& db) {
    const Extraction& extraction = input.extraction;
    if (extraction.vendor) {
        // The extraction has already settled on a known vendor, so no lookup by name is made; the
        // row is fetched for the defaults and the seen count that record uses.
        return Record::fetchOne<VendorRecord>(db, {extraction.vendor->id});
    }
    // A paper of unknown kind may bring in a new vendor only if a total was read from it.
    if (!extraction.newVendorName || (kind == "unknown" && !extraction.fields.contains("total"))) {
        return std::nullopt;
    }
    const std::string& name = *extraction.newVendorName;
    const std::string key = VendorRecord::normalize(name);
    // Looks for the same normalized name within this entity before creating anything, so that a
    // repeated name reuses its vendor. If several rows share the name, the order by rowid makes
    // the choice repeatable.
    const auto found = Record::fetchAllFromSql<VendorRecord>(
        db,
        "SELECT * FROM vendor WHERE entity_id = ? AND normalized_name = ? ORDER BY rowid LIMIT 1",
        {input.entity.id, key});
    if (!found.empty()) {
        return found.front();
    }

    const std::optional<std::string> vatNumber = extractedText(extraction, "vat_number");
    std::optional<std::string> country;
    if (vatNumber) {
        const std::vector<TaxID> ids = Identifiers::taxIDs(*vatNumber);
        // "?" stands for a number whose country cannot be told: no country.
        if (!ids.empty() && ids.front().country != "?") {
            country = ids.front().country;
        }
    }
    VendorRecord vendor = VendorRecord::create(UUIDv7::make(input.now), input.entity.id, name,
                                               country, std::nullopt, std::nullopt);
    vendor.vatNumber = vatNumber;
    // The row has to exist before the UPDATE below can find it.
    Record::insert(db, vendor);

    if (input.item.senderAddress) {
        // A domain shared by many senders does not identify one vendor, so it is not stored.
        if (const auto domain = senderMailDomain(*input.item.senderAddress);
            domain && !Lexicon::isSharedSenderDomain(*domain)) {
            // Encoded, not pasted: an address is outside text.
            const std::string domains = nlohmann::json::array({lowerCased(*domain)}).dump();
            db.execute("UPDATE vendor SET email_domains_json = ? WHERE id = ?",
                       {domains, vendor.id});
        }
    }
    // The mail domain, if there was one, is in the database row only; this record was not given
    // it.
    return vendor;
}

// A payout document books what the provider kept: its fees and refunds.
void bookPayout(const RecordStage::Input& input, DocumentRecord& document,
                std::vector<ReviewReason>& reasons) {
    // The currency must be present; record calls this only inside its own check for one.
    const Currency currency = *input.extraction.currency;
    const Income::PayoutAmounts amounts =
        Income::parsePayout(Income::rows(input.text), input.extraction.currency);
    // With no fees and no refunds there is nothing to book, and the amounts that record has set
    // stay in place.
    if (!amounts.fees && amounts.refunds <= 0) {
        return;
    }
    const Money kept = Money{amounts.fees.value_or(0), currency} + Money{amounts.refunds, currency};
    // Replaces the amounts set from the extraction: the kept sum is both net and total, with zero
    // VAT. Fees of 30.00 and refunds of 20.00 book 50.00.
    document.setAmounts(kept, Money::zero(currency), kept);
    // The check needs all three figures. A gross of 1000.00 less fees of 30.00 and refunds of
    // 20.00 must equal a net of 950.00, compared exactly in minor units.
    if (amounts.gross && amounts.fees && amounts.net) {
        const Money paidOut = Money{*amounts.gross, currency} - Money{*amounts.fees, currency} -
                              Money{amounts.refunds, currency};
        if (paidOut.minor != *amounts.net) {
            ReviewReason mismatch;
            mismatch.code = "PAYOUT_SUM_MISMATCH";
            mismatch.text = "Gross minus fees isn't the net paid out on this statement. Check the "
                            "three amounts.";
            mismatch.field = "total";
            reasons.push_back(mismatch);
        }
    }
    if (amounts.refunds > 0) {
        const std::string refund = MoneyFormat::english(Money{amounts.refunds, currency});
        reasons.push_back(PipelineReasons::negativeLine(refund));
        // The note has to be set before record inserts the document and writes the index, since
        // both take it from there.
        document.notes = "Includes a refund of " + refund + ", booked under fees.";
    }
}

void insertFields(const RecordStage::Input& input, Connection& db) {
    for (const auto& [name, value] : input.extraction.fields) {
        // NaN is caught first because std::clamp would hand it back unchanged. Other values are
        // held in range, so 1.2 is stored as 1.0.
        const double confidence =
            std::isnan(value.confidence) ? 0.0 : std::clamp(value.confidence, 0.0, 1.0);
        // The method is carried over by its raw spelling, so each method an extraction can give
        // must also exist in FieldRecord; the result is dereferenced unchecked. Pages count from 0
        // in the extraction and from 1 in the row.
        const FieldRecord row = FieldRecord::create(
            UUIDv7::make(input.now), input.id, name, value.text, value.minor, confidence,
            *fromRaw<FieldRecord::Method>(toRaw(value.method)),
            value.page ? std::optional(*value.page + 1) : std::nullopt, value.source, input.now);
        Record::insert(db, row);
        const std::optional<std::string> date =
            value.date ? std::optional(value.date->iso()) : std::nullopt;
        // The box and the date are added to the row just inserted. With a box both columns are
        // written, the date possibly as null; with a date alone only that column is touched.
        if (value.bbox) {
            db.execute("UPDATE field SET bbox_json = ?, value_date = ? WHERE document_id = ? AND "
                       "name = ?",
                       {value.bbox->json(), date, input.id, name});
        } else if (date) {
            db.execute("UPDATE field SET value_date = ? WHERE document_id = ? AND name = ?",
                       {date, input.id, name});
        }
    }
}

// Floor rounds towards the earlier day, also before 1970: one second before the epoch is day -1,
// where plain truncation would give day 0.
LocalDate utcDayOf(Instant instant) {
    return LocalDate::fromDayNumber(
        std::chrono::floor<std::chrono::days>(instant).time_since_epoch().count());
}

} // namespace

std::vector<ReviewReason> RecordStage::record(const Input& input, Connection& db) {
    const IngestItem& item = input.item;
    const Extraction& extraction = input.extraction;
    const auto knownKind = fromRaw<DocumentRecord::Kind>(input.kind);
    // A kind string the enum does not know is treated as "unknown" in all the checks below, just
    // as the document row gets Kind::unknown.
    const std::string kind = knownKind ? input.kind : "unknown";

    std::vector<ReviewReason> reasons = extraction.reasons;
    // With either flag set, the extraction's reasons stay as they are and the question about the
    // kind is not asked.
    if (kind == "unknown" && !flagsHold(input.flags, "NEEDS_PDF") &&
        !flagsHold(input.flags, "PDF_ENCRYPTED")) {
        // A paper of no known kind is judged as a whole first; its field
        // gaps would only distract.
        std::erase_if(reasons, [](const ReviewReason& reason) {
            return reason.code == "MISSING_FIELD" || reason.code == "LOW_CONFIDENCE" ||
                   reason.code == "DATE_UNPARSED" || reason.code == "CURRENCY_UNKNOWN";
        });
        reasons.insert(reasons.begin(), unsureKindReason(item.fileName));
    }
    // Runs after the block above, which may already have dropped the currency reason for an
    // unknown kind. Erasing it first keeps an earlier reason with this code from standing beside
    // the new question.
    if (!extraction.currency && readsAmounts(extraction) && kind != "payout") {
        // Amounts read without their currency wait in the field rows; the
        // one choice that lets the document hold them is asked for, on a
        // paper of unknown kind too.
        std::erase_if(reasons,
                      [](const ReviewReason& reason) { return reason.code == "CURRENCY_UNKNOWN"; });
        reasons.push_back(currencyQuestion(extraction));
    }
    for (const std::string& flag : input.flags) {
        reasons.push_back(PipelineReasons::flagReason(flag, item.fileName));
    }

    const std::optional<VendorRecord> vendor = resolveVendor(input, kind, db);
    // Counted before this document is inserted, so zero means that the vendor has no other
    // document. A seen count above zero spares the query.
    if (vendor && kind != "unknown" && vendor->seenCount == 0 &&
        db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM document WHERE vendor_id = ?",
                                    {vendor->id})
                .value_or(0) == 0) {
        reasons.push_back(PipelineReasons::newVendor(vendor->name));
    }

    DocumentRecord document = DocumentRecord::create(
        input.id, input.entity.id, knownKind.value_or(DocumentRecord::Kind::unknown),
        item.originKind, input.now, input.now);
    document.messageId = item.messageId;
    // Falls back to the file's name; the document_origin row below stores the same value.
    document.originPath = item.originPath.value_or(item.fileName);
    document.originDevice = item.originDevice;
    document.originAt = item.originAt;
    document.originalPath = input.stored.path;
    document.originalSha256 = input.sha;
    document.originalBytes = input.stored.bytes;
    document.mime = PipelineReasons::mime(item.fileName);
    if (input.result) {
        document.pageCount = input.result->pageCount;
    }
    if (vendor) {
        document.vendorId = vendor->id;
    }
    document.counterpartyName = extractedText(extraction, "counterparty");
    document.docNumber = extractedText(extraction, "doc_number");
    document.docDate = extractedDate(extraction, "doc_date");
    document.dueDate = extractedDate(extraction, "due_date");
    document.serviceFrom = extraction.serviceFrom;
    document.serviceTo = extraction.serviceTo;

    // A paper of unknown kind holds the amounts read in their currency too,
    // so that the list and the detail show them; the ledger books nothing of
    // kind unknown.
    if (extraction.currency) {
        const Extraction::Amounts money = extraction.money();
        // Must come before bookPayout, which overwrites these amounts when it finds fees or
        // refunds.
        document.setAmounts(money.net, money.vat, money.total);
        if (kind == "payout") {
            bookPayout(input, document, reasons);
        } else if (extraction.rounding) {
            document.roundingMinor = extraction.rounding->minor;
        }
        // With no amount to carry it, the currency is set on its own, so that it is not lost.
        if (!money.net && !money.vat && !money.total) {
            document.currency = extraction.currency;
        }
    }

    // The vendor's default goes before the treatment read from the paper, which counts only when
    // there is no default.
    if (vendor && vendor->defaultVatTreatment) {
        document.vatTreatment = vendor->defaultVatTreatment;
    } else if (extraction.vatTreatment) {
        document.vatTreatment = fromRaw<VATTreatment>(extraction.vatTreatment->treatment);
    }
    if (vendor) {
        document.categoryId = vendor->defaultCategoryId;
    }

    const std::optional<std::string> vendorName =
        vendor ? std::optional(vendor->name) : std::nullopt;
    // Made only now because it takes the document as filled in above; fields set later would not
    // be reflected in it.
    const DocumentFingerprintRecord fingerprint =
        Fingerprints::make(input.id, document, vendorName, input.text, item.fileName);
    // Matched before this fingerprint is inserted below, so the document cannot be found as its
    // own duplicate.
    if (auto duplicate = Fingerprints::match(fingerprint, kind, input.entity.id, db,
                                             utcDayOf(input.now), item.madeFrom)) {
        // Placed ahead of the other reasons, even the question about an unsure kind.
        reasons.insert(reasons.begin(), std::move(*duplicate));
    }

    // The list must be complete here: a reason added further down would be returned to the caller
    // but missing from the stored row.
    document.reviewReasonsJson = encodeReviewReasons(reasons);
    Record::insert(db, document);
    std::optional<std::string> searchablePath;
    if (input.result && input.result->searchablePDF) {
        searchablePath = "derived/" + input.id + "/searchable.pdf";
    }
    // Fills columns of the row just inserted. Without a read result the text layer and the
    // language are null, which keeps "not known" apart from 0, "no text layer".
    db.execute("UPDATE document SET has_text_layer = ?, searchable_path = ?, thumb_path = NULL, "
               "language = ? WHERE id = ?",
               {input.result ? std::optional<std::int64_t>(input.result->hasTextLayer ? 1 : 0)
                             : std::nullopt,
                searchablePath, input.result ? input.result->language : std::nullopt, input.id});
    Record::insert(db, fingerprint);
    insertFields(input, db);
    // The index gets the text cut to its limit, and the note that bookPayout may have written.
    DocumentIndex::write(db, input.id,
                         {vendorName, document.counterpartyName, document.docNumber, std::nullopt,
                          firstCharacters(input.text.text(), recordFullTextCharacters),
                          document.notes});
    // Records this arrival as the primary origin. Its hash is originSHA, passed separately from
    // the `sha` kept on the document.
    db.execute("INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
               "origin_device, received_at, origin_at, sha256, is_primary, original_path)\n"
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
               {input.id, std::string(toRaw(item.originKind)), item.messageId, document.originPath,
                item.originDevice, DatabaseTimestamp::recordText(input.now),
                item.originAt ? std::optional(DatabaseTimestamp::recordText(*item.originAt))
                              : std::nullopt,
                input.originSHA, input.stored.path});

    // An invoice gives "Invoice ", then the origin text, then the explanation after a dash if
    // there is one.
    std::string summary = kindWord(kind) + " " + input.origin;
    if (!input.classificationExplanation.empty()) {
        summary += " \u2014 " + input.classificationExplanation;
    }
    Record::insert(db, EventRecord{UUIDv7::make(input.now), input.entity.id, input.id, input.now,
                                   EventRecord::Kind::ingested, summary, std::nullopt});
    return reasons;
}

} // namespace rz
