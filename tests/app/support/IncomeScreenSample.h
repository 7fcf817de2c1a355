/*
 * Puts a fixed set of contacts, invoices, payouts and matches into a model's store, and takes them
 * out again. Each operation makes its changes in one call to the store's writer and then reloads
 * the model. The rows belong to the model's current entity, so there must be one before they are
 * added. Adding and removing are tied together by the id prefixes "client-", "inv-0" and
 * "payout-": a row added under another prefix would stay behind after removal. The ids are fixed,
 * so adding twice without removing in between inserts the same ids again.
 */
#pragma once

#include "model/AppModel.h"
#include "records/ContactRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutMatchRecord.h"
#include "records/PayoutRecord.h"
#include "records/Record.h"

#include <optional>
#include <string>

// Issued invoices and payouts written beside the sample business's own
// invoice (SB-2026-014, sent, approved as 2026-10-004), so that the income
// screen has every status and kind of payout to show; the sample's day is
// 3 November 2026.
//
// | number      | client              | status  | total        | due    | paid by              |
// | INV-2026-012| Maison Kenza        | void    | 1 200,00 MAD |        |                      |
// | INV-2026-013| Orbital Labs        | sent    | $3,000.00    | 19 Nov | PayPal, $1,200 (40 %)|
// | INV-2026-015| Atlas Design Studio | paid    | €1,800.00    | 26 Oct | Stripe, all          |
// | INV-2026-016| Maison Kenza        | overdue | 9 600,00 MAD | 21 Oct | (a bank payout of    |
// |             |                     |         |              |        |  the same amount)    |
// | INV-2026-017| Orbital Labs        | draft   | $2,400.00    | 20 Dec |                      |
namespace rz::income_screen_sample {

// The parse result is dereferenced unchecked, so `iso` must be a valid date such as "2026-10-26".
inline LocalDate incomeDay(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// Writes them and reloads the model.
inline void add(AppModel& model) {
    const std::string business = model.entity()->id;
    const auto contact = [&](const char* id, const char* name, std::optional<std::string> email) {
        return ContactRecord::create(id, business, name, std::move(email),
                                     ContactRecord::Role::client, std::nullopt, std::nullopt);
    };
    // Amounts are in minor units and the total is derived: net 150000 and VAT 30000 give 180000,
    // which is €1,800.00.
    const auto invoice = [&](const char* id, const char* number, IssuedInvoiceRecord::Status status,
                             const char* client, Currency currency, std::int64_t net,
                             std::int64_t vat, const char* issued, std::optional<LocalDate> due) {
        auto made = IssuedInvoiceRecord::create(id, business, number, status);
        made.clientContactId = client;
        made.currency = currency;
        made.netMinor = net;
        made.vatMinor = vat;
        made.totalMinor = net + vat;
        made.issueDate = incomeDay(issued);
        made.dueDate = due;
        // Every status but draft counts as sent on its issue date, the void invoice included.
        if (status != IssuedInvoiceRecord::Status::draft)
            made.sentDate = made.issueDate;
        return made;
    };
    // `gross` is what the clients paid and the net is derived: the Stripe payout's 180000 less
    // 5520 in fees leaves 174480, or €1,744.80.
    const auto payout = [&](const char* id, PayoutRecord::Provider provider, Currency currency,
                            const char* from, const char* to, std::int64_t gross,
                            std::int64_t fees) {
        auto made = PayoutRecord::create(id, business, provider);
        made.periodFrom = incomeDay(from);
        made.periodTo = incomeDay(to);
        made.grossMinor = gross;
        made.feesMinor = fees;
        made.netMinor = gross - fees;
        made.currency = currency;
        return made;
    };
    using Status = IssuedInvoiceRecord::Status;
    // Built ahead of the write because it alone needs a paid date, which `invoice` does not set.
    auto paid = invoice("inv-015", "INV-2026-015", Status::paid, "client-atlas", Currency::eur(),
                        150000, 30000, "2026-10-12", incomeDay("2026-10-26"));
    paid.paidDate = incomeDay("2026-10-31");
    // Contacts go in first, then the invoices that name them, then payouts; matches come last
    // because they refer to both a payout and an invoice.
    model.store()->writer().write([&](Connection& c) {
        Record::insert(c, contact("client-atlas", "Atlas Design Studio SARL",
                                  std::string("billing@atlas-design.example")));
        Record::insert(c, contact("client-kenza", "Maison Kenza", std::nullopt));
        Record::insert(c, contact("client-orbital", "Orbital Labs Inc.",
                                  std::string("ap@orbital.example")));
        Record::insert(c, invoice("inv-012", "INV-2026-012", Status::void_, "client-kenza",
                                  Currency::mad(), 100000, 20000, "2026-09-15", std::nullopt));
        Record::insert(c, invoice("inv-013", "INV-2026-013", Status::sent, "client-orbital",
                                  Currency::usd(), 300000, 0, "2026-10-20",
                                  incomeDay("2026-11-19")));
        Record::insert(c, paid);
        // The status is written as given, not worked out from the dates, so the due date has to
        // lie before the sample's day to agree with it.
        Record::insert(c, invoice("inv-016", "INV-2026-016", Status::overdue, "client-kenza",
                                  Currency::mad(), 800000, 160000, "2026-10-01",
                                  incomeDay("2026-10-21")));
        Record::insert(c, invoice("inv-017", "INV-2026-017", Status::draft, "client-orbital",
                                  Currency::usd(), 240000, 0, "2026-11-20",
                                  incomeDay("2026-12-20")));
        Record::insert(c, payout("payout-stripe", PayoutRecord::Provider::stripe, Currency::eur(),
                                 "2026-10-01", "2026-10-31", 180000, 5520));
        Record::insert(c, payout("payout-paypal", PayoutRecord::Provider::paypal, Currency::usd(),
                                 "2026-10-15", "2026-10-28", 120000, 4200));
        // Equals the total of inv-016 (800000 + 160000) with no fees, and gets no match row, so
        // the two stay unlinked.
        Record::insert(c, payout("payout-bank", PayoutRecord::Provider::bank, Currency::mad(),
                                 "2026-10-30", "2026-10-30", 960000, 0));
        // Matches carry the gross amount, not the net after fees; here that covers the whole
        // invoice.
        Record::insert(c, PayoutMatchRecord{"payout-stripe", "inv-015", 180000, std::nullopt,
                                            std::nullopt, std::nullopt});
        // 120000 of the invoice's 300000, which leaves 180000 unpaid.
        Record::insert(c, PayoutMatchRecord{"payout-paypal", "inv-013", 120000, std::nullopt,
                                            std::nullopt, std::nullopt});
    });
    model.reload();
}

// Takes every issued invoice and payout of the store away, and reloads.
inline void clear(AppModel& model) {
    model.store()->writer().write([](Connection& c) {
        // Matches go before the payouts and invoices they refer to. Contacts stay, and `remove`
        // can still take them away afterwards.
        c.execute("DELETE FROM payout_match");
        c.execute("DELETE FROM payout");
        c.execute("DELETE FROM issued_invoice");
    });
    model.reload();
}

// Takes away what `add` wrote, and reloads; the sample's own invoice stays.
inline void remove(AppModel& model) {
    model.store()->writer().write([](Connection& c) {
        // Finds every match `add` wrote, since each names a payout whose id has this prefix.
        c.execute("DELETE FROM payout_match WHERE payout_id LIKE 'payout-%'");
        c.execute("DELETE FROM payout WHERE id LIKE 'payout-%'");
        c.execute("DELETE FROM issued_invoice WHERE id LIKE 'inv-0%'");
        // Last, because the invoices deleted above name these contacts as their clients.
        c.execute("DELETE FROM contact WHERE id LIKE 'client-%'");
    });
    model.reload();
}

} // namespace rz::income_screen_sample
