#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "ledger/Ledger.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VATTreatment.h"
#include "store/Store.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The books the ledger's tests work on: a store in memory with one business
// and no starting data, and short ways to put documents and settings in it.
namespace rz::ledger_books {

inline LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}

// 2026-11-02 09:15:00 UTC, and that many seconds later.
inline Instant now(std::int64_t seconds = 0) {
    return *DatabaseTimestamp::fromRecordText("2026-11-02T09:15:00Z") +
           std::chrono::seconds(seconds);
}

inline std::int64_t documentsMade = 0;

class Books {
public:
    explicit Books(Currency base = Currency::eur(), std::int64_t fiscalYearStartMonth = 1,
                   std::shared_ptr<Store> store = Store::inMemory())
        : store_(std::move(store)) {
        entity = addBusiness("Atelier Nord", base, fiscalYearStartMonth);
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
    Ledger ledger() { return Ledger(*store_); }

    std::string addBusiness(const std::string& name, Currency base,
                            std::int64_t fiscalYearStartMonth) {
        const auto row =
            EntityRecord::create(name + "-id", name, std::nullopt, "FR", base, std::nullopt,
                                 fiscalYearStartMonth, std::nullopt, std::nullopt, now());
        write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    // A receipt in review dated `date`, with the amounts in minor units of
    // `currency` (absent ones left empty); a VAT charged is recoverable.
    std::string receipt(std::string_view date, std::optional<std::int64_t> total,
                        Currency currency = Currency::eur(),
                        std::optional<std::int64_t> net = std::nullopt,
                        std::optional<std::int64_t> vat = std::nullopt) {
        return add([&](DocumentRecord& document) {
            document.docDate = day(date);
            document.currency = currency;
            document.totalMinor = total;
            document.netMinor = net;
            document.vatMinor = vat;
            if (vat.value_or(0) != 0) {
                document.vatTreatment = VATTreatment::standard;
            }
        });
    }

    // A document of the business shaped by `shape`, stored in review.
    std::string add(const std::function<void(DocumentRecord&)>& shape,
                    DocumentRecord::Kind kind = DocumentRecord::Kind::receipt) {
        auto document =
            DocumentRecord::create("doc-" + std::to_string(++documentsMade), entity, kind,
                                   DocumentRecord::OriginKind::manual, now(), now());
        shape(document);
        write([&](Connection& connection) { Record::insert(connection, document); });
        return document.id;
    }

    DocumentRecord document(const std::string& id) {
        return *read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
    }

    PeriodRecord period(const std::string& id) {
        return *read([&](Connection& connection) {
            return Record::fetchOne<PeriodRecord>(connection, {id});
        });
    }

    // A ledger setting of the business, as its JSON text.
    void setting(std::string_view key, std::string_view valueJSON,
                 std::optional<std::string> business = {}) {
        write([&](Connection& connection) {
            Store::setSetting(key, valueJSON, business ? business : std::optional(entity), now(),
                              connection);
        });
    }

    std::vector<EventRecord> events() {
        return read([](Connection& connection) {
            return Record::fetchAllFromSql<EventRecord>(connection,
                                                        "SELECT * FROM event ORDER BY rowid");
        });
    }

    void sql(std::string_view statement, const Arguments& arguments = {}) {
        write([&](Connection& connection) { connection.execute(statement, arguments); });
    }

    template <class T>
    std::optional<T> value(std::string_view statement, const Arguments& arguments = {}) {
        return read(
            [&](Connection& connection) { return connection.fetchValue<T>(statement, arguments); });
    }

    std::string entity;

private:
    std::shared_ptr<Store> store_;
};

// The case of the LedgerError the call throws; fails the test when it throws
// nothing or something else.
template <class Call>
LedgerError ledgerErrorOf(Call&& call) {
    try {
        call();
    } catch (const LedgerError& error) {
        return error;
    }
    throw std::runtime_error("expected a ledger error");
}

} // namespace rz::ledger_books
