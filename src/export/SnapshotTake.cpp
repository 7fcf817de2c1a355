/*
 * Reads all an export needs from the database into one Snapshot, after a scope has been resolved
 * to an entity and a period. A BundleSpan describes a stretch of whole months that need not match
 * a stored period; it builds a stand-alone PeriodRecord for itself and finds the stored periods
 * inside it. Snapshot::take picks the numbered documents of those periods, filters them by scope
 * and puts them in ledger order. A light snapshot stops there with the categories; a full one goes
 * on to fill lookups, most of them keyed by document id. Those later queries take their ids from
 * the filtered document list, so filtering has to come first.
 */
#include "export/Snapshot.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "ledger/PeriodCalendar.h"
#include "records/Connection.h"
#include "records/Record.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace rz {

namespace {

// These texts end up in the id that period() builds, so changing one changes the ids of spans of
// that kind.
constexpr auto bundleSpanKinds =
    rawTextCases<BundleSpan::Kind>({{BundleSpan::Kind::quarter, "quarter"},
                                    {BundleSpan::Kind::year, "year"},
                                    {BundleSpan::Kind::custom, "custom"}});

// A "-S" anywhere in the number marks a supplement; a document without a number is not one. The
// period and supplement scopes both split on this test, so a numbered document belongs to one side
// or the other.
bool takeIsSupplement(const std::optional<std::string>& ledgerNo) {
    return ledgerNo && ledgerNo->find("-S") != std::string::npos;
}

// The absorbed minor units an approval event's details name, 0 for anything else.
std::int64_t takeAbsorbed(const std::optional<std::string>& details) {
    if (!details) {
        return 0;
    }
    // With exceptions switched off, malformed JSON comes back as a discarded value instead of
    // throwing, so one bad event cannot stop the whole snapshot.
    const auto json = nlohmann::json::parse(*details, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("absorbed_minor")) {
        return 0;
    }
    const auto& value = json.at("absorbed_minor");
    // Only a JSON integer counts: 3 gives 3, while 3.0 or "3" falls through to 0.
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return 0;
}

} // namespace

RZ_RAW_TEXT_CASES(BundleSpan::Kind, bundleSpanKinds);

// Puts any two dates into the form the rest of the class relies on: start is the first day of a
// month, end the last day of a month, and start is never after end. The three factories all pass
// through here.
BundleSpan::BundleSpan(std::string business, Kind spanKind, LocalDate from, LocalDate to,
                       std::int64_t startMonth)
    : entityId(std::move(business)), kind(spanKind), start(from), end(to),
      fiscalYearStartMonth(startMonth) {
    // The swap must come before the widening below. For 2024-03-20 and 2024-02-10 it gives
    // February to March, which then becomes 2024-02-01 to 2024-03-31; widening first would fix the
    // wrong ends of both months.
    if (end < start) {
        std::swap(start, end);
    }
    start = *LocalDate::make(start.year(), start.month(), 1);
    end = *LocalDate::make(end.year(), end.month(), LocalDate::daysIn(end.month(), end.year()));
}

// Where the quarter falls depends on the entity's fiscal start month, so the same day can give
// different spans for two entities.
BundleSpan BundleSpan::quarter(LocalDate day, const EntityRecord& entity) {
    const auto [first, last] =
        PeriodCalendar::range(day, PeriodRecord::Kind::quarter, entity.fiscalYearStartMonth);
    return BundleSpan(entity.id, Kind::quarter, first, last, entity.fiscalYearStartMonth);
}

BundleSpan BundleSpan::year(LocalDate day, const EntityRecord& entity) {
    // A start month outside 1 to 12 is taken as January: the calendar year.
    const std::int64_t stored = entity.fiscalYearStartMonth;
    // Without this fallback the month arithmetic below would start from a month that does not
    // exist.
    const std::int64_t m = stored >= 1 && stored <= 12 ? stored : 1;
    // A day before the start month belongs to the fiscal year that began in the previous calendar
    // year. With a start month of 4, 2024-02-15 gives y = 2023.
    const std::int64_t y = day.month() < m ? day.year() - 1 : day.year();
    // Months counted from January of year 0; the year ends on the last day of
    // its twelfth month. A year at either end of the calendar is cut to the
    // days there are.
    const std::int64_t first = std::max<std::int64_t>(y * 12 + (m - 1), 12);
    // Continuing with y = 2023 and m = 4: first is 2023 * 12 + 3 = 24279, which reads back as
    // April 2023, and last is 24290, which reads back as March 2024. The limits keep the months
    // within January of year 1 and December 9999, so that both dates can be made.
    const std::int64_t last = std::min<std::int64_t>(y * 12 + (m - 1) + 11, 9999 * 12 + 11);
    const LocalDate from = *LocalDate::make(first / 12, first % 12 + 1, 1);
    const LocalDate to = *LocalDate::make(last / 12, last % 12 + 1, 1);
    // The end passed here is only the first day of the last month; the constructor moves it to
    // that month's last day. The entity's own start month is handed on, not the corrected m.
    return BundleSpan(entity.id, Kind::year, from, to, stored);
}

BundleSpan BundleSpan::custom(LocalDate from, LocalDate to, const EntityRecord& entity) {
    return BundleSpan(entity.id, Kind::custom, from, to, entity.fiscalYearStartMonth);
}

// Goes through period(), so a span is labelled by the same code as a stored period.
std::string BundleSpan::label() const {
    return PeriodCalendar::label(period(), fiscalYearStartMonth);
}

// Gives the span the shape of a period, so code that expects a PeriodRecord can work with it. The
// record is only built here, not written to the database, and its id matches no lookup by periodId
// unless such a row exists.
PeriodRecord BundleSpan::period() const {
    const PeriodRecord::Kind periodKind = kind == Kind::quarter ? PeriodRecord::Kind::quarter
                                          : kind == Kind::year  ? PeriodRecord::Kind::year
                                                                : PeriodRecord::Kind::custom;
    // The id is put together from the kind and both dates, for example
    // "span:quarter:2024-01-01:2024-03-31", so the same span gets the same id each time.
    return PeriodRecord::create("span:" + std::string(toRaw(kind)) + ":" + start.iso() + ":" +
                                    end.iso(),
                                entityId, periodKind, start, end, PeriodRecord::Status::open, 0, 0);
}

// Only month and quarter periods lying wholly inside the span are found. For a span of February to
// March, a stored quarter of January to March is left out because it starts too early. The result
// may be empty.
std::vector<PeriodRecord> BundleSpan::periods(Connection& connection) const {
    return Record::fetchAll<PeriodRecord>(
        connection, {.where = "entity_id = ? AND kind IN ('month', 'quarter') AND start_date >= ? "
                              "AND end_date <= ?",
                     .arguments = {entityId, start, end},
                     .orderBy = "start_date"});
}

// Throws documentNotFound when the entity or the period cannot be found. With light set, the
// vendors, VAT rates, messages, absorbed amounts, issued invoices, other originals and invoice
// parts are not read.
Snapshot Snapshot::take(const BundleScope& scope, Connection& connection, bool light) {
    std::optional<EntityRecord> entity;
    std::optional<PeriodRecord> period;
    std::vector<PeriodRecord> periods;
    // Both the kind and the span itself are needed for this branch; otherwise the scope is looked
    // up by its periodId.
    if (scope.kind == BundleScope::Kind::span && scope.span) {
        entity = Record::fetchOne<EntityRecord>(connection, {scope.span->entityId});
        if (!entity) {
            throw LedgerError::documentNotFound();
        }
        period = scope.span->period();
        periods = scope.span->periods(connection);
    } else {
        period = Record::fetchOne<PeriodRecord>(connection, {scope.periodId});
        if (period) {
            entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
        }
        if (!period || !entity) {
            throw LedgerError::documentNotFound();
        }
        periods = {*period};
    }
    // The periods are copied, not moved, because the document query below still reads the local
    // list.
    Snapshot s{.entity = *entity, .period = *period, .periods = periods};
    if (scope.kind == BundleScope::Kind::span) {
        s.span = scope.span;
    }
    // Has to be loaded before the review count further down, which needs ledgerDateBasis to date
    // each document.
    s.settings = LedgerSettings::load(entity->id, connection);

    // A span may contain no stored period at all. The snapshot then has no documents, but it still
    // carries its entity, settings and categories.
    if (!periods.empty()) {
        std::vector<std::string> periodIds;
        for (const PeriodRecord& p : periods) {
            periodIds.push_back(p.id);
        }
        const Arguments ids(periodIds.begin(), periodIds.end());
        for (DocumentRecord& d : Record::fetchAll<DocumentRecord>(
                 connection, {.where = "period_id IN (" + sqlPlaceholders(ids.size()) +
                                       ") AND ledger_no IS NOT NULL",
                             .arguments = ids})) {
            // Rejected documents that already hold a ledger number stay in, so the numbering shows
            // no unexplained gap; other statuses are dropped even when numbered.
            const bool keep = d.status == DocumentRecord::Status::approved ||
                              (d.status == DocumentRecord::Status::rejected && d.ledgerNo);
            if (keep) {
                s.docs.push_back(std::move(d));
            }
        }
    }

    // A supplement holds only the late documents not yet frozen. Its number is one above the
    // highest stored for the period: 3 after 2, and 1 when there is none. Documents in review are
    // not counted for this scope.
    if (scope.kind == BundleScope::Kind::supplement) {
        std::erase_if(s.docs, [](const DocumentRecord& d) {
            return !takeIsSupplement(d.ledgerNo) || d.frozen;
        });
        const auto highest = connection.fetchValue<std::int64_t>(
            "SELECT max(supplement_no) FROM bundle WHERE period_id = ?", {s.period.id});
        s.supplementNo = highest.value_or(0) + 1;
    } else {
        // Only a plain period drops supplement documents. A span keeps them next to the regular
        // ones.
        if (scope.kind == BundleScope::Kind::period) {
            std::erase_if(s.docs,
                          [](const DocumentRecord& d) { return takeIsSupplement(d.ledgerNo); });
        }
        // Documents in review are not among s.docs, so they are asked for across the whole entity
        // and placed by their ledger date. One without such a date is not counted.
        for (const DocumentRecord& d : Record::fetchAll<DocumentRecord>(
                 connection, {.where = "entity_id = ? AND status = 'needs_review'",
                             .arguments = {entity->id}})) {
            const auto day = Ledger::ledgerDate(d, s.settings.ledgerDateBasis);
            if (day && s.period.contains(*day)) {
                ++s.excludedInReview;
            }
        }
    }

    // In ledger order, equal numbers as fetched. Each number's key is read
    // once and the records moved once: sorting the records themselves would
    // read two keys and move whole records at every step.
    {
        using Key = std::pair<std::pair<std::int64_t, std::int64_t>, std::size_t>;
        // The position is the second half of the key and breaks ties, which gives std::sort a
        // stable result: two equal numbers at positions 4 and 7 stay in that order.
        std::vector<Key> order;
        order.reserve(s.docs.size());
        for (std::size_t i = 0; i < s.docs.size(); ++i) {
            const std::optional<std::string>& ledgerNo = s.docs[i].ledgerNo;
            order.emplace_back(Ledger::sortKey(ledgerNo ? std::string_view(*ledgerNo) : ""), i);
        }
        if (!std::is_sorted(order.begin(), order.end())) {
            std::sort(order.begin(), order.end());
            std::vector<DocumentRecord> sorted;
            sorted.reserve(s.docs.size());
            for (const Key& key : order) {
                // Each position occurs once in order, so no record is moved from twice.
                sorted.push_back(std::move(s.docs[key.second]));
            }
            s.docs = std::move(sorted);
        }
    }

    s.categories = Record::fetchAll<CategoryRecord>(
        connection,
        {.where = "entity_id = ?", .arguments = {entity->id}, .orderBy = "sort_order, name"});
    if (light) {
        return s;
    }

    // A set, because many documents can share a vendor and each id should take only one
    // placeholder.
    std::set<std::string> vendorIds;
    for (const DocumentRecord& d : s.docs) {
        if (d.vendorId) {
            vendorIds.insert(*d.vendorId);
        }
    }
    if (!vendorIds.empty()) {
        Arguments ids(vendorIds.begin(), vendorIds.end());
        for (VendorRecord& v : Record::fetchAll<VendorRecord>(
                 connection,
                 {.where = "id IN (" + sqlPlaceholders(ids.size()) + ")", .arguments = ids})) {
            // The key is copied out first, so it does not depend on when the record's own id is
            // moved away.
            const std::string id = v.id;
            s.vendors.emplace(id, std::move(v));
        }
    }

    std::vector<std::string> documentList;
    for (const DocumentRecord& d : s.docs) {
        documentList.push_back(d.id);
    }
    const Arguments documentIds(documentList.begin(), documentList.end());
    // Each document's VAT rate as its newest current field gives it, asked of
    // all documents at once: one query each cost more than the rest of the
    // snapshot together.
    if (!documentIds.empty()) {
        std::set<std::string> seen;
        connection.forEachRow(
            "SELECT document_id, value_text FROM field WHERE name = 'vat_rate' AND "
            "superseded_by IS NULL AND document_id IN (" +
                sqlPlaceholders(documentIds.size()) + ") ORDER BY document_id, created_at DESC",
            documentIds, [&](const Row& row) {
                std::string documentId = row.get<std::string>("document_id");
                // Rows arrive newest first within a document, so the first one decides. It is
                // marked as seen before its value is checked: if the newest field has no value,
                // the document gets no rate, even when an older row holds one.
                if (!seen.insert(documentId).second) {
                    return;
                }
                if (auto rate = row.get<std::optional<std::string>>("value_text")) {
                    s.vatRates.emplace(std::move(documentId), std::move(*rate));
                }
            });
    }

    std::vector<std::string> messageList;
    for (const DocumentRecord& d : s.docs) {
        if (d.messageId) {
            messageList.push_back(*d.messageId);
        }
    }
    const Arguments messageIds(messageList.begin(), messageList.end());
    if (!messageIds.empty()) {
        connection.forEachRow("SELECT id, subject, from_addr, date FROM message WHERE id IN (" +
                                  sqlPlaceholders(messageIds.size()) + ")",
                              messageIds, [&](const Row& row) {
                                  s.messages[row.get<std::string>("id")] =
                                      Message{row.get<std::optional<std::string>>("subject"),
                                              row.get<std::optional<std::string>>("from_addr"),
                                              row.get<std::optional<std::string>>("date")};
                              });
    }

    if (!documentIds.empty()) {
        connection.forEachRow("SELECT document_id, details_json FROM event WHERE kind = "
                              "'approved' AND document_id IN (" +
                                  sqlPlaceholders(documentIds.size()) + ") ORDER BY at, rowid",
                              documentIds, [&](const Row& row) {
                                  // Rows come oldest first and each overwrites the one before, so
                                  // the latest approval decides. An earlier 3 followed by an
                                  // approval that names no amount leaves 0.
                                  s.absorbed[row.get<std::string>("document_id")] = takeAbsorbed(
                                      row.get<std::optional<std::string>>("details_json"));
                              });
    }

    // Chosen by issue date within the period, both ends included, and not through the documents;
    // an entity without any document here still gets its issued invoices.
    s.issued = connection.fetchAll(
        "SELECT number, issue_date, due_date, currency, total_minor, status, paid_date FROM "
        "issued_invoice WHERE entity_id = ? AND issue_date BETWEEN ? AND ? ORDER BY number",
        {entity->id, s.period.startDate.iso(), s.period.endDate.iso()});

    if (!documentIds.empty()) {
        // Collects further files that arrived for a document besides its own original. Since rows
        // come by received_at, the earliest arrival of each path is kept and the lists stay in
        // order of arrival. The ifnull matters: comparing with a NULL path would yield NULL and
        // drop every row of a document that has no original of its own.
        std::set<std::pair<std::string, std::string>> taken;
        connection.forEachRow(
            "SELECT o.document_id, o.origin_kind, o.original_path,\n"
            "       (SELECT x.original_sha256 FROM document x WHERE x.original_path = "
            "o.original_path LIMIT 1) AS sha\n"
            "FROM document_origin o JOIN document d ON d.id = o.document_id\n"
            "WHERE o.document_id IN (" +
                sqlPlaceholders(documentIds.size()) +
                ") AND o.original_path IS NOT NULL\n"
                "  AND o.original_path != ifnull(d.original_path, '')\n"
                "ORDER BY o.received_at",
            documentIds, [&](const Row& row) {
                const auto documentId = row.get<std::string>("document_id");
                const auto path = row.get<std::string>("original_path");
                if (!taken.insert({documentId, path}).second) {
                    return;
                }
                const auto kindText = row.get<std::optional<std::string>>("origin_kind");
                // A missing or unknown origin text becomes manual below, so the file is still
                // listed.
                const auto kind =
                    kindText ? fromRaw<DocumentRecord::OriginKind>(*kindText) : std::nullopt;
                s.otherOriginals[documentId].push_back(
                    OtherOriginal{kind.value_or(DocumentRecord::OriginKind::manual), path,
                                  row.get<std::optional<std::string>>("sha")});
            });

        // The idx column is the part's place within its invoice, counted from 1 by the creation
        // time of the documents. If documents made in January, February and March share an
        // invoice, the March one gets 3, even when the other two are outside this snapshot.
        connection.forEachRow(
            "SELECT p.document_id, p.amount_minor, i.number, i.currency, i.total_minor,\n"
            "       (SELECT count(*) FROM invoice_part q JOIN document e ON e.id = "
            "q.document_id\n"
            "        WHERE q.issued_invoice_id = p.issued_invoice_id AND e.created_at <= "
            "d.created_at) AS idx\n"
            "FROM invoice_part p JOIN issued_invoice i ON i.id = p.issued_invoice_id JOIN "
            "document d ON d.id = p.document_id\n"
            "WHERE p.document_id IN (" +
                sqlPlaceholders(documentIds.size()) + ")",
            documentIds, [&](const Row& row) {
                const auto code = row.get<std::optional<std::string>>("currency");
                const auto currency = code ? Currency::fromCode(*code) : std::nullopt;
                // The code must read back exactly as stored. A text that fromCode turns into a
                // different code is skipped, so no amount is shown in a currency the row does not
                // name.
                if (!currency || currency->code() != *code) {
                    return;
                }
                const auto total = row.get<std::optional<std::int64_t>>("total_minor");
                // One part is held per document; a further row for the same document replaces the
                // earlier one. A missing total stays empty instead of becoming zero.
                s.parts.insert_or_assign(
                    row.get<std::string>("document_id"),
                    InvoicePart{row.get<std::optional<std::string>>("number").value_or(""),
                                row.get<std::int64_t>("idx"),
                                Money{row.get<std::int64_t>("amount_minor"), *currency},
                                total ? std::optional<Money>(Money{*total, *currency})
                                      : std::nullopt});
            });
    }
    return s;
}

} // namespace rz

// Spans that compare equal must hash equal, so a field may be mixed in here only if equality also
// looks at it.
std::size_t std::hash<rz::BundleSpan>::operator()(const rz::BundleSpan& span) const noexcept {
    std::size_t seed = std::hash<std::string>{}(span.entityId);
    // The running seed feeds into each step, so the order of the calls below is part of the
    // result.
    const auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(static_cast<std::size_t>(span.kind));
    mix(std::hash<rz::LocalDate>{}(span.start));
    mix(std::hash<rz::LocalDate>{}(span.end));
    mix(std::hash<std::int64_t>{}(span.fiscalYearStartMonth));
    return seed;
}
