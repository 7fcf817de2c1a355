/*
 * Builds fixed test data: a pinned clock, the text of an invoice, a damaged copy of that text, and
 * an in-memory store to hold rows. The text helpers are pure functions, so a test can sketch the
 * same paper as often as it likes. Books creates its two businesses while it is constructed, and
 * vendors and documents added later belong to the first one unless a test says otherwise. Its
 * helpers reach the database through the store's writer, each call being one read or write of its
 * own.
 */
#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A store in memory with two businesses, and short ways to put vendors and
// documents in it, for the tests of duplicate matching and of recording.
namespace rz::fingerprint_books {

// The result is dereferenced unchecked, so iso must be a valid date such as "2026-03-02".
inline LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}

// 2026-03-10 09:15:00 UTC.
inline Instant now(std::int64_t seconds = 0) {
    // Seconds shift the fixed instant, so now(90) is 09:16:30; nothing here reads the real clock.
    return *DatabaseTimestamp::fromRecordText("2026-03-10T09:15:00Z") +
           std::chrono::seconds(seconds);
}

// The first page of a monthly hosting invoice; the placeholders are what
// changes from month to month.
inline std::string monthlyInvoice(const std::string& number, const std::string& date,
                                  const std::string& amount, const std::string& vat,
                                  const std::string& total, const std::string& period) {
    // The amount fills three places (unit price, line amount and subtotal) and the date two, so a
    // new month changes several stretches of text while the address, bank and closing lines stay
    // identical.
    return "Nordlicht Hosting GmbH\nFriedrichstrasse 123, 10117 Berlin\nUSt-IdNr. DE123456789\n"
           "Rechnung / Invoice\nInvoice number: " +
           number + "\nInvoice date: " + date +
           "\nCustomer: Atelier Nord SARL, 12 rue des Lilas, 75011 Paris\n"
           "Customer VAT: FR12345678901\nService period: " +
           period + "\nDescription Qty Unit price Amount\nManaged server L, monthly plan 1 " +
           amount + " " + amount + "\nBackup storage 200 GB 1 4.00 4.00\nSubtotal " + amount +
           "\nVAT 19% " + vat + "\nTotal due EUR " + total + "\nPayment by SEPA direct debit on " +
           date +
           ". Mandate reference NH-77812.\nIBAN DE89 3704 0044 0532 0130 00 BIC COBADEFFXXX\n"
           "Thank you for your business. Questions: billing@nordlicht.example\n";
}

inline const std::string marchInvoice = monthlyInvoice("NH-2024-0312", "2024-03-01", "49.00",
                                                       "9.31", "58.31", "01.03.2024 - 31.03.2024");

// The March paper scanned again: misread letters, different line breaks.
inline std::string rescanned(std::string text) {
    const std::pair<std::string, std::string> misreadings[] = {
        {"Friedrichstrasse", "Friedrichstrafse"},
        {"Backup", "8ackup"},
        {"billing", "bi1ling"},
        {"GmbH", "GmbH."},
        {"\n", " \n  "}};
    for (const auto& [from, to] : misreadings) {
        // The search resumes after the inserted text, because two replacements contain what they
        // replace: "GmbH." holds "GmbH" and " \n  " holds "\n". A line break at 5 becomes four
        // characters and the search goes on at 9; resuming at 5 would find the same break forever.
        for (auto at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

class Books {
public:
    Books() : store_(Store::inMemory()) {
        // The businesses are made in the body because entity and otherEntity are declared before
        // store_; as member initialisers they would run before there is a store to insert into.
        entity = business("atelier", "Atelier Nord");
        otherEntity = business("studio", "Studio Sud");
    }

    template <class Body>
    auto write(Body&& body) {
        return store_->writer().write(std::forward<Body>(body));
    }
    template <class Body>
    auto read(Body&& body) {
        return store_->writer().read(std::forward<Body>(body));
    }

    Store& store() { return *store_; }

    EntityRecord entityRecord(const std::string& id) {
        // The id must exist, since the fetched row is dereferenced without a check.
        return *read([&](Connection& c) { return Record::fetchOne<EntityRecord>(c, {id}); });
    }

    std::string vendor(const std::string& name, std::optional<std::string> business = {}) {
        // The id is built from name and business, as in "vendor-Acme-atelier", so the same name
        // can be used once in each business; a repeat in the same one produces the same id again.
        auto row = VendorRecord::create("vendor-" + name + "-" + business.value_or(entity),
                                        business.value_or(entity), name, std::nullopt, std::nullopt,
                                        std::nullopt);
        write([&](Connection& c) { Record::insert(c, row); });
        return row.id;
    }

    // A document in review of the first business unless shaped otherwise.
    std::string document(const std::string& id, const std::function<void(DocumentRecord&)>& shape) {
        auto row = DocumentRecord::create(id, entity, DocumentRecord::Kind::invoice,
                                          DocumentRecord::OriginKind::manual, now(), now());
        // The shape runs before the insert, so it can change the business, kind or amounts and the
        // row is written once, already in its final form.
        shape(row);
        write([&](Connection& c) { Record::insert(c, row); });
        return id;
    }

    void sql(std::string_view statement, const Arguments& arguments = {}) {
        write([&](Connection& c) { c.execute(statement, arguments); });
    }

    // Gives 0 both when the count is zero and when the statement yields no value.
    std::int64_t count(std::string_view statement, const Arguments& arguments = {}) {
        return read([&](Connection& c) {
            return c.fetchValue<std::int64_t>(statement, arguments).value_or(0);
        });
    }

    std::string entity;
    std::string otherEntity;

private:
    std::string business(const std::string& id, const std::string& name) {
        const auto row = EntityRecord::create(id, name, std::nullopt, "FR", Currency::eur(),
                                              std::nullopt, 1, std::nullopt, std::nullopt, now());
        write([&](Connection& c) { Record::insert(c, row); });
        return row.id;
    }

    std::shared_ptr<Store> store_;
};

} // namespace rz::fingerprint_books
