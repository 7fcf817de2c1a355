/*
 * Sums a business's documents into totals, a month series and ranked share lists. Both entry
 * points drive the same tally: ofBusiness streams rows from the store and places each document
 * with reportedMonth, while compute takes documents already placed. The tally first lays out the
 * months and the category lookup, then add routes one document at a time to a category line, its
 * month and a client or vendor line. finish sorts the lines and moves the result out, which ends
 * the tally's use. Amounts in lines and months are in the base currency, with the sign of credit
 * notes reversed.
 */
#include "income/Statistics.h"

#include "core/Localized.h"
#include "ledger/LedgerError.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/Row.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unordered_set>

namespace rz {
namespace {

// Dereferenced without a check because every month of a valid date has a first day.
LocalDate firstOfMonth(const LocalDate& date) {
    return *LocalDate::make(date.year(), date.month(), 1);
}

// The canonically composed form of a name, so that byte order of its UTF-8
// is the code-point order of what the user reads; the text itself when ICU
// cannot compose it.
std::string composedName(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return name;
    }
    // An "e" followed by a combining acute accent and the single character "é" come out as the
    // same bytes, so both spellings sort alike.
    const icu::UnicodeString composed =
        compose->normalize(icu::UnicodeString::fromUTF8(
                               icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))),
                           status);
    if (U_FAILURE(status)) {
        return name;
    }
    std::string text;
    composed.toUTF8String(text);
    return text;
}

// The share lines of one list while documents are added, keyed by their id.
class StatisticsLines {
public:
    StatisticsLines(Currency base, std::size_t months) : base_(base), months_(months) {}

    // The first call for an id creates the line and fixes its name; names passed later are
    // ignored. The reference stays valid while other lines are added, since an unordered_map does
    // not move its elements, but not past sorted().
    Statistics::Line& line(const std::string& id, const std::string& name) {
        auto found = lines_.find(id);
        if (found == lines_.end()) {
            Statistics::Line line{id,
                                  name,
                                  0,
                                  Money::zero(base_),
                                  Money::zero(base_),
                                  Money::zero(base_),
                                  std::nullopt,
                                  std::vector<Money>(months_, Money::zero(base_))};
            found = lines_.emplace(id, std::move(line)).first;
        }
        return found->second;
    }

    // Largest total first; equal totals by the composed name's code points.
    std::vector<Statistics::Line> sorted() {
        std::vector<std::pair<std::string, Statistics::Line>> keyed;
        keyed.reserve(lines_.size());
        for (auto& [id, line] : lines_) {
            // std::move is only a cast, so composedName still reads an intact name; the line
            // itself is moved afterwards, when the pair is built.
            keyed.emplace_back(composedName(line.name), std::move(line));
        }
        // The lines have been moved from, so they are dropped; a second call would return an empty
        // list.
        lines_.clear();
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.second.total.minor != b.second.total.minor) {
                return a.second.total.minor > b.second.total.minor;
            }
            return a.first < b.first;
        });
        std::vector<Statistics::Line> result;
        result.reserve(keyed.size());
        for (auto& entry : keyed) {
            result.push_back(std::move(entry.second));
        }
        return result;
    }

private:
    Currency base_;
    std::size_t months_;
    std::unordered_map<std::string, Statistics::Line> lines_;
};

struct SignedAmounts {
    Money total;
    Money net;
    Money vat;
};

// `month` is the index the tally found for the document, and it fits each line because their
// series all have the length of the month list. Only the total is split by month; net and VAT are
// kept for the whole span.
void addToLine(Statistics::Line& line, const DocumentRecord& document, const SignedAmounts& amounts,
               std::size_t month) {
    line.documents += 1;
    line.total = line.total + amounts.total;
    line.net = line.net + amounts.net;
    line.vat = line.vat + amounts.vat;
    line.months[month] = line.months[month] + amounts.total;
    if (document.docDate && (!line.last || *line.last < *document.docDate)) {
        line.last = document.docDate;
    }
}

// Credit notes count negative. Subtracting from zero rather than negating, so
// that an amount without a negative counterpart is refused, not wrapped.
Money signedAmount(std::int64_t minor, bool credit, Currency currency) {
    const Money amount{minor, currency};
    // Only the kind decides the sign: a credit note of 500 counts as -500, and one stored as -500
    // counts as 500.
    return credit ? Money::zero(currency).subtracting(amount) : amount;
}

} // namespace

// Entry i is also the month of entry i in each line's series.
std::vector<LocalDate> Statistics::monthStarts() const {
    std::vector<LocalDate> starts;
    starts.reserve(months.size());
    for (const auto& month : months) {
        starts.push_back(month.month);
    }
    return starts;
}

namespace {

// The statistics being summed one document at a time, so that a store's
// documents can be added as they are read, none of them kept.
class StatisticsTally {
public:
    // The tally keeps references to both maps and pointers into `categories`, so these must
    // outlive it. `from` and `to` must be first days of months, since add finds a month by its
    // exact date.
    StatisticsTally(const std::vector<CategoryRecord>& categories,
                    const std::unordered_map<std::string, std::string>& vendors,
                    const std::unordered_map<std::string, std::string>& clients, Currency base,
                    LocalDate from, LocalDate to)
        : vendors_(vendors), clients_(clients), base_(base),
          result_{base, from, to, AmountLine::empty(base), AmountLine::empty(base), {}, {}, {}, {},
                  {},   0},
          // Looked up once: the catalog is not asked again for every document.
          uncategorised_(L("Uncategorised")), noClient_(L("No client yet")),
          unknown_(L("Unknown")) {
        // From 1 November to 1 January gives positions 0, 1 and 2. With `from` after `to` there
        // are no months, and add then ignores every document. A span beyond the maximum loses its
        // newest months, while result_.to stays as asked.
        for (LocalDate month = from; month <= to && result_.months.size() < Statistics::maximumMonths;) {
            positions_.emplace(month, result_.months.size());
            result_.months.push_back(Statistics::Month{month, Money::zero(base), Money::zero(base)});
            const auto next = month.month() == 12 ? LocalDate::make(month.year() + 1, 1, 1)
                                                  : LocalDate::make(month.year(), month.month() + 1, 1);
            if (!next) {
                break;
            }
            month = *next;
        }
        for (const auto& category : categories) {
            categoryById_.emplace(category.id, &category);
            if (category.kind == CategoryRecord::Kind::income) {
                incomeCategories_.insert(category.id);
            }
        }
        // Built only now, because each line's series takes its length from the finished list of
        // months.
        categoryLines_.emplace(base, result_.months.size());
        vendorLines_.emplace(base, result_.months.size());
        clientLines_.emplace(base, result_.months.size());
    }

    void add(const DocumentRecord& document, const LocalDate& monthStart) {
        const auto position = positions_.find(monthStart);
        // A document outside the series counts nowhere, not even as unconverted.
        if (position == positions_.end()) {
            return;
        }
        const std::size_t month = position->second;
        const CategoryRecord* category = nullptr;
        // An id that is not among the categories is treated like no id: the document becomes an
        // uncategorised expense.
        if (document.categoryId) {
            const auto found = categoryById_.find(*document.categoryId);
            category = found == categoryById_.end() ? nullptr : found->second;
        }
        const bool isIncome = category && category->kind == CategoryRecord::Kind::income;
        (isIncome ? result_.income : result_.expenses).add(document);

        // The income or expense figures have already received the document, so one that fails this
        // test is missing only from the share lists and month totals. The currency must match too,
        // since the amounts below are taken as `base_` without conversion.
        const bool converted = document.totalBaseMinor && document.baseCurrency &&
                               document.baseCurrency->code() == base_.code();
        if (!converted) {
            if (carriesMoney(document.kind)) {
                result_.unconverted += 1;
            }
            return;
        }
        const bool credit = document.kind == DocumentRecord::Kind::creditNote;
        // A missing net takes the total and a missing VAT takes 0: with only a total of 11900
        // stored, net is 11900 and VAT 0.
        const SignedAmounts amounts{
            signedAmount(*document.totalBaseMinor, credit, base_),
            signedAmount(document.netBaseMinor.value_or(*document.totalBaseMinor), credit, base_),
            signedAmount(document.vatBaseMinor.value_or(0), credit, base_)};

        // Income and expense categories share this list until finish splits it; the empty key
        // gathers the documents without a known category.
        addToLine(category ? categoryLines_->line(category->id, category->name)
                           : categoryLines_->line("", uncategorised_),
                  document, amounts, month);

        Statistics::Month& total = result_.months[month];
        if (isIncome) {
            total.income = total.income + amounts.total;
            std::string name;
            // The first source that has a name wins: the issued invoice's client, the document's
            // counterparty, its vendor, then the placeholder.
            if (const auto client = clients_.find(document.id); client != clients_.end()) {
                name = client->second;
            } else if (document.counterpartyName) {
                name = *document.counterpartyName;
            } else if (const auto vendor =
                           document.vendorId ? vendors_.find(*document.vendorId) : vendors_.end();
                       vendor != vendors_.end()) {
                name = vendor->second;
            } else {
                name = noClient_;
            }
            // No client id reaches the tally, so the normalized name is the key, and names that
            // normalize alike share a line under the first one met.
            addToLine(clientLines_->line(VendorRecord::normalize(name), name), document, amounts,
                      month);
        } else {
            total.expenses = total.expenses + amounts.total;
            // The vendor id is the key here, so one vendor's documents stay on one line even when
            // their counterparty names differ. An id missing from the map still gets its own line,
            // named by its first document.
            if (document.vendorId) {
                const auto vendor = vendors_.find(*document.vendorId);
                const std::string& name = vendor != vendors_.end()    ? vendor->second
                                          : document.counterpartyName ? *document.counterpartyName
                                                                      : unknown_;
                addToLine(vendorLines_->line(*document.vendorId, name), document, amounts, month);
            } else {
                // Without a vendor id the normalized name groups the documents; those with no name
                // either gather under the placeholder.
                const std::string& name =
                    document.counterpartyName ? *document.counterpartyName : unknown_;
                addToLine(vendorLines_->line(VendorRecord::normalize(name), name), document,
                          amounts, month);
            }
        }
    }

    Statistics finish() {
        result_.vendors = vendorLines_->sorted();
        result_.clients = clientLines_->sorted();
        // The lines arrive sorted, and splitting them keeps that order in both lists. A line whose
        // key is no income category's id, such as the uncategorised one, goes to the expenses.
        for (auto& line : categoryLines_->sorted()) {
            (incomeCategories_.contains(line.id) ? result_.incomeCategories
                                                 : result_.expenseCategories)
                .push_back(std::move(line));
        }
        // A member is not moved implicitly on return, so without std::move the whole result would
        // be copied.
        return std::move(result_);
    }

private:
    const std::unordered_map<std::string, std::string>& vendors_;
    const std::unordered_map<std::string, std::string>& clients_;
    Currency base_;
    Statistics result_;
    std::string uncategorised_;
    std::string noClient_;
    std::string unknown_;
    // Maps a month's first day to its index, which is the same in result_.months and in each
    // line's series.
    std::unordered_map<LocalDate, std::size_t> positions_;
    std::unordered_map<std::string, const CategoryRecord*> categoryById_;
    std::unordered_set<std::string> incomeCategories_;
    std::optional<StatisticsLines> categoryLines_;
    std::optional<StatisticsLines> vendorLines_;
    std::optional<StatisticsLines> clientLines_;
};

// The month a document is reported in: its own month when its date lies in
// its period, else its period's first month; its own month without a period.
std::optional<LocalDate> reportedMonth(const DocumentRecord& document,
                                       const std::unordered_map<std::string, PeriodRecord>& periods) {
    // A period id that is not in the map is handled like no period.
    const auto period = document.periodId ? periods.find(*document.periodId) : periods.end();
    if (period != periods.end()) {
        // For a period from January to March, a document dated 14 February is reported in
        // February; one dated 20 December, or without a date, is reported in January.
        return document.docDate && period->second.contains(*document.docDate)
                   ? firstOfMonth(*document.docDate)
                   : firstOfMonth(period->second.startDate);
    }
    if (document.docDate) {
        return firstOfMonth(*document.docDate);
    }
    // With neither a known period nor a date there is no month to report in, and ofBusiness leaves
    // the document out.
    return std::nullopt;
}

} // namespace

Statistics Statistics::compute(const std::vector<PlacedDocument>& documents,
                               const std::vector<CategoryRecord>& categories,
                               const std::unordered_map<std::string, std::string>& vendors,
                               const std::unordered_map<std::string, std::string>& clients,
                               Currency base, LocalDate from, LocalDate to) {
    StatisticsTally tally(categories, vendors, clients, base, from, to);
    for (const auto& [document, monthStart] : documents) {
        tally.add(document, monthStart);
    }
    return tally.finish();
}

Statistics Statistics::ofBusiness(Store& store, std::string_view entityId, LocalDate from,
                                  LocalDate to) {
    return store.writer().read([&](Connection& connection) {
        const auto entity = Record::fetchOne<EntityRecord>(connection, {std::string(entityId)});
        if (!entity) {
            throw LedgerError::documentNotFound();
        }
        const Arguments business{entity->id};
        const auto categories = Record::fetchAll<CategoryRecord>(
            connection, {.where = "entity_id = ?", .arguments = business});
        std::unordered_map<std::string, std::string> vendors;
        for (auto& vendor : Record::fetchAll<VendorRecord>(
                 connection, {.where = "entity_id = ?", .arguments = business})) {
            vendors.emplace(std::move(vendor.id), std::move(vendor.name));
        }
        std::unordered_map<std::string, PeriodRecord> periods;
        for (auto& period : Record::fetchAll<PeriodRecord>(
                 connection, {.where = "entity_id = ?", .arguments = business})) {
            // The key is copied before the record is moved from, because a pair builds its first
            // member first.
            periods.emplace(period.id, std::move(period));
        }
        std::unordered_map<std::string, std::string> clients;
        for (const auto& row : connection.fetchAll(
                 "SELECT i.document_id AS doc, c.name AS name FROM issued_invoice i "
                 "JOIN contact c ON c.id = i.client_contact_id\n"
                 "WHERE i.entity_id = ? AND i.document_id IS NOT NULL",
                 business)) {
            // The first invoice read keeps the document's client.
            clients.emplace(row.get<std::string>("doc"), row.get<std::string>("name"));
        }
        // In ledger order, so that lines named by their first document come
        // out the same on every call. Only the columns the figures read, one
        // row at a time: ten busy years hold a hundred thousand documents.
        StatisticsTally tally(categories, vendors, clients, entity->baseCurrency,
                              firstOfMonth(from), firstOfMonth(to));
        // One record is reused for all rows. A field that add or reportedMonth comes to read must
        // also be selected and assigned below, or it keeps the value set here for every document.
        DocumentRecord document = DocumentRecord::create({}, entity->id, DocumentRecord::Kind::other,
                                                         DocumentRecord::OriginKind::manual, {}, {});
        document.status = DocumentRecord::Status::approved;
        // The callback reads columns by position, from 0 for id to 11 for vat_treatment, so the
        // select list and the assignments must change together.
        connection.forEachRow(
            "SELECT id, kind, doc_date, period_id, category_id, vendor_id, counterparty_name, "
            "base_currency, net_base_minor, vat_base_minor, total_base_minor, vat_treatment "
            "FROM document WHERE entity_id = ? AND status = 'approved' AND ledger_no IS NOT NULL "
            "ORDER BY ledger_no, id",
            business, [&](const Row& row) {
                document.id = row.get<std::string>(0);
                document.kind = row.get<DocumentRecord::Kind>(1);
                document.docDate = row.get<std::optional<LocalDate>>(2);
                document.periodId = row.get<std::optional<std::string>>(3);
                document.categoryId = row.get<std::optional<std::string>>(4);
                document.vendorId = row.get<std::optional<std::string>>(5);
                document.counterpartyName = row.get<std::optional<std::string>>(6);
                document.baseCurrency = row.get<std::optional<Currency>>(7);
                document.netBaseMinor = row.get<std::optional<std::int64_t>>(8);
                document.vatBaseMinor = row.get<std::optional<std::int64_t>>(9);
                document.totalBaseMinor = row.get<std::optional<std::int64_t>>(10);
                document.vatTreatment = row.get<std::optional<VATTreatment>>(11);
                if (const auto month = reportedMonth(document, periods)) {
                    tally.add(document, *month);
                }
            });
        return tally.finish();
    });
}

} // namespace rz
