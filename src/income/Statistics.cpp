#include "income/Statistics.h"

#include "core/Localized.h"
#include "ledger/LedgerError.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unordered_set>

namespace rz {
namespace {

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
            keyed.emplace_back(composedName(line.name), std::move(line));
        }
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
    return credit ? Money::zero(currency).subtracting(amount) : amount;
}

} // namespace

std::vector<LocalDate> Statistics::monthStarts() const {
    std::vector<LocalDate> starts;
    starts.reserve(months.size());
    for (const auto& month : months) {
        starts.push_back(month.month);
    }
    return starts;
}

Statistics Statistics::compute(const std::vector<PlacedDocument>& documents,
                               const std::vector<CategoryRecord>& categories,
                               const std::unordered_map<std::string, std::string>& vendors,
                               const std::unordered_map<std::string, std::string>& clients,
                               Currency base, LocalDate from, LocalDate to) {
    Statistics result{base, from, to, AmountLine::empty(base), AmountLine::empty(base), {}, {}, {},
                      {},   {},   0};
    std::unordered_map<LocalDate, std::size_t> positions;
    for (LocalDate month = from; month <= to && result.months.size() < maximumMonths;) {
        positions.emplace(month, result.months.size());
        result.months.push_back(Month{month, Money::zero(base), Money::zero(base)});
        const auto next = month.month() == 12 ? LocalDate::make(month.year() + 1, 1, 1)
                                              : LocalDate::make(month.year(), month.month() + 1, 1);
        if (!next) {
            break;
        }
        month = *next;
    }

    std::unordered_map<std::string, const CategoryRecord*> categoryById;
    std::unordered_set<std::string> incomeCategories;
    for (const auto& category : categories) {
        categoryById.emplace(category.id, &category);
        if (category.kind == CategoryRecord::Kind::income) {
            incomeCategories.insert(category.id);
        }
    }

    const std::size_t monthCount = result.months.size();
    StatisticsLines categoryLines(base, monthCount);
    StatisticsLines vendorLines(base, monthCount);
    StatisticsLines clientLines(base, monthCount);
    for (const auto& [document, monthStart] : documents) {
        const auto position = positions.find(monthStart);
        if (position == positions.end()) {
            continue;
        }
        const std::size_t month = position->second;
        const CategoryRecord* category = nullptr;
        if (document.categoryId) {
            const auto found = categoryById.find(*document.categoryId);
            category = found == categoryById.end() ? nullptr : found->second;
        }
        const bool isIncome = category && category->kind == CategoryRecord::Kind::income;
        (isIncome ? result.income : result.expenses).add(document);

        const bool converted = document.totalBaseMinor && document.baseCurrency &&
                               document.baseCurrency->code() == base.code();
        if (!converted) {
            if (carriesMoney(document.kind)) {
                result.unconverted += 1;
            }
            continue;
        }
        const bool credit = document.kind == DocumentRecord::Kind::creditNote;
        const SignedAmounts amounts{
            signedAmount(*document.totalBaseMinor, credit, base),
            signedAmount(document.netBaseMinor.value_or(*document.totalBaseMinor), credit, base),
            signedAmount(document.vatBaseMinor.value_or(0), credit, base)};

        addToLine(category ? categoryLines.line(category->id, category->name)
                           : categoryLines.line("", L("Uncategorised")),
                  document, amounts, month);

        Month& total = result.months[month];
        if (isIncome) {
            total.income = total.income + amounts.total;
            std::string name;
            if (const auto client = clients.find(document.id); client != clients.end()) {
                name = client->second;
            } else if (document.counterpartyName) {
                name = *document.counterpartyName;
            } else if (const auto vendor =
                           document.vendorId ? vendors.find(*document.vendorId) : vendors.end();
                       vendor != vendors.end()) {
                name = vendor->second;
            } else {
                name = L("No client yet");
            }
            addToLine(clientLines.line(VendorRecord::normalize(name), name), document, amounts,
                      month);
        } else {
            total.expenses = total.expenses + amounts.total;
            if (document.vendorId) {
                const auto vendor = vendors.find(*document.vendorId);
                const std::string name = vendor != vendors.end()     ? vendor->second
                                         : document.counterpartyName ? *document.counterpartyName
                                                                     : L("Unknown");
                addToLine(vendorLines.line(*document.vendorId, name), document, amounts, month);
            } else {
                const std::string name =
                    document.counterpartyName ? *document.counterpartyName : L("Unknown");
                addToLine(vendorLines.line(VendorRecord::normalize(name), name), document, amounts,
                          month);
            }
        }
    }

    result.vendors = vendorLines.sorted();
    result.clients = clientLines.sorted();
    for (auto& line : categoryLines.sorted()) {
        (incomeCategories.contains(line.id) ? result.incomeCategories : result.expenseCategories)
            .push_back(std::move(line));
    }
    return result;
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
        // out the same on every call.
        auto documents = Record::fetchAll<DocumentRecord>(
            connection, {.where = "entity_id = ? AND status = 'approved' AND ledger_no IS NOT NULL",
                         .arguments = business,
                         .orderBy = "ledger_no, id"});

        std::vector<PlacedDocument> placed;
        placed.reserve(documents.size());
        for (auto& document : documents) {
            const auto period =
                document.periodId ? periods.find(*document.periodId) : periods.end();
            std::optional<LocalDate> month;
            if (period != periods.end()) {
                month = document.docDate && period->second.contains(*document.docDate)
                            ? firstOfMonth(*document.docDate)
                            : firstOfMonth(period->second.startDate);
            } else if (document.docDate) {
                month = firstOfMonth(*document.docDate);
            }
            if (month) {
                placed.emplace_back(std::move(document), *month);
            }
        }
        return compute(placed, categories, vendors, clients, entity->baseCurrency,
                       firstOfMonth(from), firstOfMonth(to));
    });
}

} // namespace rz
