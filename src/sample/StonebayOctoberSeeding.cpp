/*
 * Writes the sample business into a store and draws the originals of its documents. Seeding reads
 * both data files first, then inserts the contact, the business, rates, closed months, categories
 * and documents in one transaction, and approves the marked documents through the ledger once that
 * has committed. Original files lie outside the transaction, so a guard object deletes them again
 * when it fails. The lines printed on an original are also its search text, and both come from the
 * same list. Fixed days and instants keep time stamps the same from one seeding to the next, while
 * record ids follow the time passed in.
 */
#include "core/Currency.h"
#include "core/Error.h"
#include "core/Localized.h"
#include "core/ExchangeRate.h"
#include "core/Money.h"
#include "core/UUIDv7.h"
#include "income/RateBook.h"
#include "ledger/BundleNaming.h"
#include "records/CategoryRecord.h"
#include "records/ContactRecord.h"
#include "records/DocumentIndex.h"
#include "records/DocumentRecord.h"
#include "records/FieldRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"
#include "sample/StonebayOctober.h"
#include "sample/SyntheticOriginals.h"

#include <chrono>
#include <system_error>

namespace rz::StonebayOctober {
namespace {

using namespace std::chrono;

// For values that decoded as JSON but mean nothing to the records. Thrown inside the seeding
// transaction, it undoes everything written there.
[[noreturn]] void unusable(const std::string& what) {
    throw DataCorrupted("Sample data: " + what);
}

Currency requiredCurrency(const std::string& code, const std::string& where) {
    const auto currency = Currency::fromCode(code);
    if (!currency) {
        unusable(where + " names the currency \"" + code + "\", which is not in the table");
    }
    return *currency;
}

// `Value` appears only in the result, so the caller has to name it, as in
// requiredRaw<DocumentRecord::Kind>(...). The text has to match a raw value that fromRaw() knows.
template <class Value>
Value requiredRaw(const std::string& text, const std::string& where) {
    const auto value = fromRaw<Value>(text);
    if (!value) {
        unusable(where + " \"" + text + "\" is not one of the known values");
    }
    return *value;
}

// Checks the currencies, then the day, the source and the number, so the error names the first of
// these that is wrong, with the pair and the day as written, for instance "the rate EUR/MAD of
// 2026-10-05".
ExchangeRate rateOf(const RateRow& row) {
    const std::string where = "the rate " + row.from + "/" + row.to + " of " + row.date;
    const Currency from = requiredCurrency(row.from, where);
    const Currency to = requiredCurrency(row.to, where);
    const auto day = LocalDate::fromIso(row.date);
    if (!day) {
        unusable(where + " has no valid day");
    }
    const auto source = requiredRaw<ExchangeRate::Source>(row.source, where + " source");
    const auto rate = ExchangeRate::fromText(from, to, row.rate, *day, source);
    if (!rate) {
        unusable(where + " is not a number greater than zero");
    }
    return *rate;
}

// A missing text stays missing instead of becoming zero, so a document without a VAT amount can be
// told from one with a VAT of 0.
std::optional<Money> amountOf(const std::optional<std::string>& text, Currency currency) {
    if (!text) {
        return std::nullopt;
    }
    return Money::parse(*text, currency);
}

// One object with "args" (when given), "code" and "text", keys sorted and no
// white space between tokens.
std::string reviewReasons(const File::Doc& doc) {
    nlohmann::json reason = nlohmann::json::object();
    if (doc.reasonArgs) {
        reason["args"] = *doc.reasonArgs;
    }
    // The caller has to make sure that `reason` is set; seed() calls this only then.
    reason["code"] = *doc.reason;
    reason["text"] = doc.reasonText.value_or("");
    try {
        // The result is an array holding the one object: the code "x" without text or arguments
        // gives [{"code":"x","text":""}]. dump() throws a type_error for a string that is not
        // valid UTF-8, and that is reported as DataCorrupted.
        return nlohmann::json::array({reason}).dump();
    } catch (const nlohmann::json::type_error& error) {
        unusable("a review reason does not serialise: " + std::string(error.what()));
    }
}

// Originals saved while the seeding transaction runs; removed again when
// the transaction does not commit, so that no file is left that no record
// names.
class SavedOriginals {
public:
    // Keeps a reference, so the store has to outlive this object.
    explicit SavedOriginals(Store& store) : store_(store) {}
    // Runs while the error that stopped the transaction is passing through. Removal therefore uses
    // the error code form: a second exception here would end the program, and one file that cannot
    // be removed must not keep the others from being tried.
    ~SavedOriginals() {
        if (kept_) {
            return;
        }
        for (const std::string& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove(store_.url(path), ignored);
        }
    }
    SavedOriginals(const SavedOriginals&) = delete;
    SavedOriginals& operator=(const SavedOriginals&) = delete;

    StoredOriginal save(std::span<const std::uint8_t> bytes, std::string_view extension,
                        std::string_view id) {
        StoredOriginal stored = store_.saveOriginal(bytes, extension, receivedYear, id);
        // The path is noted after the file was saved, so the destructor goes through just the
        // files this object had stored.
        paths_.push_back(stored.path);
        return stored;
    }
    // To be called only after the transaction has committed; from then on the records name these
    // files.
    void keep() { kept_ = true; }

private:
    Store& store_;
    std::vector<std::string> paths_;
    bool kept_ = false;
};

} // namespace

namespace {

// The sample's categories are named in the language the sample is opened
// in, as a new business's starting categories are; the data file names them
// in English, and a name the list does not know is kept as written.
std::string shownCategoryName(const std::string& name) {
    using Shown = std::string (*)();
    // The table is built once and kept, so it holds functions and not finished texts: L() runs at
    // each lookup and not just when the table is first made.
    static const std::pair<std::string_view, Shown> names[] = {
        {"Software & hosting", [] { return L("Software & hosting", {}, "Sample business category"); }},
        {"Phone & internet", [] { return L("Phone & internet", {}, "Sample business category"); }},
        {"Office supplies", [] { return L("Office supplies", {}, "Sample business category"); }},
        {"Meals", [] { return L("Meals", {}, "Sample business category"); }},
        {"Travel", [] { return L("Travel", {}, "Sample business category"); }},
        {"Bank fees", [] { return L("Bank fees", {}, "Sample business category"); }},
        {"Consulting", [] { return L("Consulting", {}, "Sample business category"); }},
        {"Transfers", [] { return L("Transfers", {}, "Sample business category"); }},
    };
    // Compares the whole name exactly, so a difference in case or spacing counts as an unknown
    // name.
    for (const auto& [english, shown] : names) {
        if (name == english) {
            return shown();
        }
    }
    return name;
}

} // namespace

LocalDate today() {
    // The text is a fixed, valid day, so the optional can be opened without a check.
    static const LocalDate day = *LocalDate::fromIso("2026-11-03");
    return day;
}

Instant now() {
    // Seconds since 1970-01-01 UTC. It is 724,720 seconds after seedingInstant(): 8 days, 9 hours,
    // 18 minutes and 40 seconds from 2026-10-26 07:33:20 lead to 2026-11-03 16:52:00. On the
    // business's clock that is 17:52, still the day today() gives.
    return Instant(seconds(1'793'724'720));
}

LocalCalendar timeZone() {
    // IANA's fixed zones count the other way: "Etc/GMT-1" is one hour east.
    static const LocalCalendar calendar = *LocalCalendar::named("Etc/GMT-1");
    return calendar;
}

Instant seedingInstant() {
    return Instant(seconds(1'793'000'000));
}

// A name given in the data file is used unchanged, without slug or added extension. Otherwise a
// document without a vendor, dated 2026-10-05 and with the extension "pdf", becomes
// "document_2026-10-05.pdf".
std::string fileName(const File::Doc& doc) {
    if (doc.fileName) {
        return *doc.fileName;
    }
    return BundleNaming::vendorSlug(doc.vendor.value_or("document")) + "_" + doc.docDate + "." +
           doc.ext;
}

namespace {

// The lines printed on a sample document's original, which are also its text.
std::vector<std::string> pageLines(const File::Doc& doc, const std::string& name) {
    std::vector<std::string> lines{doc.vendor.value_or("Quote"), name};
    if (doc.number) {
        lines.push_back("No. " + *doc.number);
    }
    lines.push_back("Date: " + doc.docDate);
    // Amounts without a currency are left off the page, just as seed() then records none.
    if (doc.currency) {
        const std::string currency = " " + *doc.currency;
        if (doc.net) {
            lines.push_back("Net: " + *doc.net + currency);
        }
        if (doc.vat) {
            // The rate is put in only when it is known: rate 19 and VAT 13.68 in EUR print "VAT 19
            // %: 13.68 EUR", and without the rate "VAT: 13.68 EUR".
            std::string line = "VAT";
            if (doc.vatRate) {
                line += " " + *doc.vatRate + " %";
            }
            lines.push_back(line + ": " + *doc.vat + currency);
        }
        if (doc.total) {
            lines.push_back("Total: " + *doc.total + currency);
        }
    }
    lines.push_back("Synthetic sample document \u2014 Rizozazez Zudur");
    return lines;
}

std::string pageText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The line break goes before a line and only once there is text, so "A" and "B" give "A",
        // a break and "B", with none at the end.
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

} // namespace

namespace {

// The original drawn from the lines of its page.
std::vector<std::uint8_t> originalOf(const File::Doc& doc, const std::vector<std::string>& lines) {
    // Tested first, so a JPEG never carries a hybrid invoice, even when the document asks for one.
    if (doc.ext == "jpg") {
        return SyntheticOriginals::jpeg(lines);
    }
    if (doc.facturX.value_or(false)) {
        SyntheticOriginals::Attachment invoice{
            "factur-x.xml", SyntheticOriginals::facturX(
                                doc.number.value_or(""), doc.docDate, doc.vendor.value_or(""),
                                doc.total.value_or("0"), doc.currency.value_or("EUR"))};
        return SyntheticOriginals::pdf(lines, invoice);
    }
    return SyntheticOriginals::pdf(lines);
}

} // namespace

// Builds the lines itself for callers that have only the document. seed() goes to originalOf()
// directly because it needs the same lines again for the search index.
std::vector<std::uint8_t> original(const File::Doc& doc, const std::string& name) {
    return originalOf(doc, pageLines(doc, name));
}

// A document the business issued is also one of its issued invoices, as
// marking a document issued makes it: sent on its date, to the client the
// data file names as its vendor. Without it the sample's income would come
// from an invoice that the income screens do not list.
void issueInvoice(Connection& connection, const DocumentRecord& document, const File::Doc& doc,
                  Instant idTime) {
    const std::string where = "the issued document of " + doc.docDate;
    // An invoice record is created with its number, so an issued document without one stops the
    // whole seeding. An empty number counts as missing.
    if (!doc.number || doc.number->empty()) {
        unusable(where + " has no number");
    }
    auto invoice = IssuedInvoiceRecord::create(UUIDv7::make(idTime), document.entityId, *doc.number,
                                               IssuedInvoiceRecord::Status::sent);
    if (doc.vendor) {
        const ContactRecord client = ContactRecord::create(
            UUIDv7::make(idTime), document.entityId, *doc.vendor, std::nullopt,
            ContactRecord::Role::client, std::nullopt, std::nullopt);
        // Inserted before the invoice, which refers to the contact by its id.
        Record::insert(connection, client);
        invoice.clientContactId = client.id;
    }
    invoice.documentId = document.id;
    invoice.issueDate = document.docDate;
    invoice.sentDate = document.docDate;
    invoice.currency = document.currency;
    // Taken from the document record and not parsed again from the data file, so the invoice and
    // its document cannot differ in their amounts.
    invoice.netMinor = document.netMinor;
    invoice.vatMinor = document.vatMinor;
    invoice.totalMinor = document.totalMinor;
    invoice.categoryId = document.categoryId;
    Record::insert(connection, invoice);
}

// Runs in three stages: read the files, write the records in one transaction, approve the marked
// documents. The order matters, since approving needs documents that are already committed.
Seeded seed(Store& store, Instant idTime, const std::filesystem::path& dataFolder) {
    // Both files are read and decoded before the store is touched, so a broken file leaves it
    // unchanged.
    const File file = readDocuments(dataFolder);
    const std::vector<RateRow> rateRows = readRates(dataFolder);
    const Instant at = seedingInstant();

    const ContactRecord contact = ContactRecord::create(
        UUIDv7::make(idTime), std::nullopt, file.entity.accountant.name,
        file.entity.accountant.email, ContactRecord::Role::accountant, std::nullopt, std::nullopt);
    const Currency base = requiredCurrency(file.entity.baseCurrency, "the business");
    const EntityRecord entity = EntityRecord::create(
        UUIDv7::make(idTime), file.entity.name, file.entity.legalName, file.entity.country, base,
        std::nullopt, file.entity.fiscalYearStartMonth, std::string(vatScheme), contact.id, at);

    Seeded seeded{
        .entity = entity, .documentIds = {}, .vendorNames = {}, .extensions = {}, .approvals = {}};
    // Declared outside the transaction, so that it is destroyed after write() has ended and can
    // tell from kept_ whether the records were committed.
    SavedOriginals originals(store);
    store.writer().write([&](Connection& connection) {
        Record::insert(connection, contact);
        Record::insert(connection, entity);
        // The contact and the business refer to each other. The contact goes in first without a
        // business, the business then names it, and this statement closes the circle.
        connection.execute("UPDATE contact SET entity_id = ? WHERE id = ?",
                           {entity.id, contact.id});

        std::vector<ExchangeRate> rates;
        // All rows are converted before the first is inserted, so a bad rate is found before the
        // rate book is written.
        for (const RateRow& row : rateRows) {
            rates.push_back(rateOf(row));
        }
        RateBook::insert(rates, at, connection);

        for (const std::string& month : file.closedPeriods) {
            // "2026-09" becomes 2026-09-01, and the period runs from there to the last of the
            // month, 2026-09-30.
            const auto first = LocalDate::fromIso(month + "-01");
            if (!first) {
                unusable("the closed month \"" + month + "\" is not a month");
            }
            Record::insert(connection, PeriodRecord::create(UUIDv7::make(idTime), entity.id,
                                                            PeriodRecord::Kind::month, *first,
                                                            first->lastOfMonth(),
                                                            PeriodRecord::Status::closed, 0, 0));
        }

        std::map<std::string, std::string> categoryIds;
        // Counts up from 0, so the categories keep the order of the data file.
        std::int64_t sortOrder = 0;
        for (const File::Category& category : file.categories) {
            const CategoryRecord record{.id = UUIDv7::make(idTime),
                                        .entityId = entity.id,
                                        .name = shownCategoryName(category.name),
                                        .parentId = std::nullopt,
                                        .kind = requiredRaw<CategoryRecord::Kind>(
                                            category.kind, "the kind of " + category.name),
                                        .accountantCode = std::nullopt,
                                        .sortOrder = sortOrder++,
                                        .archived = false};
            Record::insert(connection, record);
            // Keyed by the name in the data file and not by the shown one, because the documents
            // refer to categories by the former whatever the language.
            categoryIds[category.name] = record.id;
        }

        std::map<std::string, std::string> vendorIds;
        for (const File::Doc& doc : file.documents) {
            const std::string where = "the document of " + doc.docDate;
            DocumentRecord document = DocumentRecord::create(
                UUIDv7::make(idTime), entity.id,
                requiredRaw<DocumentRecord::Kind>(doc.kind, where + " kind"),
                requiredRaw<DocumentRecord::OriginKind>(doc.origin, where + " origin"), at, at);
            if (doc.vendor) {
                // Documents that name the same vendor share one vendor record: the first inserts
                // it, later ones find its id here. Names have to match exactly to be taken as the
                // same.
                auto found = vendorIds.find(*doc.vendor);
                if (found == vendorIds.end()) {
                    const VendorRecord vendor =
                        VendorRecord::create(UUIDv7::make(idTime), entity.id, *doc.vendor,
                                             std::nullopt, std::nullopt, std::nullopt);
                    Record::insert(connection, vendor);
                    found = vendorIds.emplace(*doc.vendor, vendor.id).first;
                }
                document.vendorId = found->second;
                seeded.vendorNames[document.id] = *doc.vendor;
            }
            document.docDate = LocalDate::fromIso(doc.docDate);
            document.docNumber = doc.number;
            if (doc.currency) {
                const Currency currency = requiredCurrency(*doc.currency, where);
                // The three amounts are parsed in the document's one currency; those the data file
                // leaves out are passed on as missing.
                document.setAmounts(amountOf(doc.net, currency), amountOf(doc.vat, currency),
                                    amountOf(doc.total, currency));
            }
            if (doc.vatTreatment) {
                document.vatTreatment = fromRaw<VATTreatment>(*doc.vatTreatment);
            }
            if (doc.category) {
                // A category name that is not in the list leaves the document without a category
                // and does not stop the seeding.
                if (const auto found = categoryIds.find(*doc.category);
                    found != categoryIds.end()) {
                    document.categoryId = found->second;
                }
            }
            if (doc.reason) {
                document.reviewReasonsJson = reviewReasons(doc);
            }
            const std::string name = fileName(doc);
            // Made once and used for both the drawn page and the search index, so a search finds
            // the words that are printed on the original.
            const std::vector<std::string> lines = pageLines(doc, name);
            document.originPath = name;
            // A store without a folder has no place for files: its documents get no path, hash,
            // size, type or page count, but their text is indexed all the same.
            if (store.folder()) {
                const StoredOriginal stored =
                    originals.save(originalOf(doc, lines), doc.ext, document.id);
                document.originalPath = stored.path;
                document.originalSha256 = stored.sha256;
                document.originalBytes = stored.bytes;
                // Has to follow the same test as originalOf(), where "jpg" makes a JPEG and any
                // other extension a PDF.
                document.mime = doc.ext == "jpg" ? "image/jpeg" : "application/pdf";
                document.pageCount = 1;
            }
            // Comes before the search text, the field and the issued invoice, which all refer to
            // the document by its id.
            Record::insert(connection, document);
            DocumentIndex::writeFromRecord(connection, document.id, pageText(lines));
            // The rate is kept as a field of its own, with the value as written and the text it is
            // shown with, such as "20" and "20 %".
            if (doc.vatRate) {
                Record::insert(connection,
                               FieldRecord::create(UUIDv7::make(idTime), document.id, "vat_rate",
                                                   *doc.vatRate, std::nullopt, fieldConfidence,
                                                   FieldRecord::Method::parser, 1,
                                                   *doc.vatRate + " %", at));
            }
            // Comes after all of the document's values are set, because the invoice copies its
            // amounts, date and category.
            if (document.originKind == DocumentRecord::OriginKind::issued) {
                issueInvoice(connection, document, doc, idTime);
            }
            // Added once per document in file order, so the position here equals the one in
            // file.documents; the approval loop relies on that.
            seeded.documentIds.push_back(document.id);
            seeded.extensions[document.id] = doc.ext;
        }
    });
    // Reached only when write() returned without an error. It has to come before the approvals: if
    // one of them fails, the records stay, and so must their files.
    originals.keep();

    Ledger ledger(store);
    for (std::size_t i = 0; i < file.documents.size(); ++i) {
        if (!file.documents[i].approve) {
            // An empty entry keeps the list in step with documentIds, so that approvals[i] belongs
            // to document i.
            seeded.approvals.push_back(std::nullopt);
            continue;
        }
        // Uses the fixed day and time stamp, not the real time, so approvals carry the same dates
        // whenever the sample is made.
        seeded.approvals.push_back(ledger.approve(seeded.documentIds[i],
                                                  DocumentRecord::ApprovedBy::user,
                                                  LateChoice::supplement, today(), at));
    }
    return seeded;
}

std::shared_ptr<Store> openSampleStore(const std::filesystem::path& storeFolder,
                                       const StoreKeyring& keyring, const ThisComputer& computer,
                                       Instant now, const std::filesystem::path& dataFolder) {
    std::shared_ptr<Store> store = Store::open(storeFolder, keyring, computer, now);
    // Any business at all, even one that did not come from the sample, makes the count greater
    // than zero and keeps the seeding from running.
    const auto businesses = store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::int64_t>("SELECT count(*) FROM entity").value_or(0);
    });
    if (businesses == 0) {
        // The caller's time serves as the id time here. When seeding throws, the shared pointer
        // goes out of scope and the caller gets the error and no store.
        seed(*store, now, dataFolder);
    }
    return store;
}

} // namespace rz::StonebayOctober
