/*
 * Opens the sample business in an AppModel over a temporary folder, with a fixed clock and English
 * texts, and gives tests short ways to fill and inspect its store. The writing helpers bypass the
 * model and go through the store's writer, so the model's lists stay as they were until the test
 * reloads or refreshes. What invoice() and payout() return is the record as built, whereas
 * stored() and document() read the row again and so show later changes.
 */
#pragma once

#include "Income/IncomeFacet.h"
#include "SampleModel.h"
#include "income/Income.h"
#include "records/ContactRecord.h"
#include "records/PayoutMatchRecord.h"

#include <memory>
#include <string>
#include <vector>

// The sample business open in the application model, with invoices, payouts
// and matches written straight into its store, and routines that note which
// invoices' notifications were taken back.
namespace rz::income_sample {

// Stands in for the real routines. Ids are kept in call order, and a repeated call adds the id
// again, so a test can also check how often it happened.
class WithdrawingRoutines final : public StoreRoutines {
public:
    void withdrawInvoiceNotices(AppModel&, const std::string& invoiceID) override {
        withdrawn.push_back(invoiceID);
    }
    std::vector<std::string> withdrawn;
};

// Takes the usual sample services and swaps only the routines.
inline AppServices incomeServices(const std::filesystem::path& root, std::shared_ptr<Clock> clock,
                                  std::shared_ptr<StoreRoutines> routines) {
    auto services = sample_model::servicesIn(root, std::move(clock));
    services.routines = std::move(routines);
    return services;
}

// The text must be a valid ISO date, because the parsed result is dereferenced without a check.
inline LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

class IncomeSample {
public:
    IncomeSample()
        : clock(std::make_shared<FixedClock>(StonebayOctober::now())),
          routines(std::make_shared<WithdrawingRoutines>()),
          model(incomeServices(folder.path(), clock, routines)) {
        // Expected sentences in the tests are English, so the language is fixed before the sample
        // is opened.
        Interface::setLocale([] { return std::string("en"); });
        std::filesystem::create_directories(folder.path() / "Sample store");
        model.openSample(false);
        // The sample's own issued invoice is left out: each test writes the
        // invoices it reads.
        sql("DELETE FROM issued_invoice");
        // Without this the model would go on listing the invoice just deleted underneath it.
        model.reload();
    }
    // The locale is set through a static call and outlives this object, so it is put back for the
    // tests that follow.
    ~IncomeSample() { Interface::setLocale(nullptr); }

    Store& store() { return *model.store(); }
    std::string business() { return model.entity()->id; }

    // The parameter is called Record_ so that Record in the body still names the class whose
    // static insert does the work.
    template <typename Record_>
    void insert(const Record_& record) {
        store().writer().write([&](Connection& c) { Record::insert(c, record); });
    }
    void sql(const std::string& statement, const Arguments& arguments = {}) {
        store().writer().write([&](Connection& c) { c.execute(statement, arguments); });
    }

    // An invoice of the business in its own currency, due on 30 November.
    IssuedInvoiceRecord invoice(const std::string& id, const std::string& number,
                                IssuedInvoiceRecord::Status status, std::int64_t total,
                                std::optional<LocalDate> issued = day("2026-10-10"),
                                std::optional<std::string> client = std::nullopt) {
        auto made = IssuedInvoiceRecord::create(id, business(), number, status);
        made.totalMinor = total;
        made.currency = model.entity()->baseCurrency;
        made.issueDate = issued;
        made.dueDate = day("2026-11-30");
        made.clientContactId = std::move(client);
        insert(made);
        return made;
    }
    // One figure serves as gross and net, so a payout made here has no fee. A null gross leaves
    // both amounts empty.
    PayoutRecord payout(const std::string& id, std::optional<LocalDate> lastDay,
                        std::optional<std::int64_t> gross = std::nullopt,
                        PayoutRecord::Provider provider = PayoutRecord::Provider::stripe) {
        auto made = PayoutRecord::create(id, business(), provider);
        made.periodFrom = day("2026-10-01");
        made.periodTo = lastDay;
        made.grossMinor = gross;
        made.netMinor = gross;
        made.currency = model.entity()->baseCurrency;
        insert(made);
        return made;
    }
    // An invoice amount and its currency are stored together or not at all: 4'000 with 3'900 also
    // stores the base currency, while 2'000 alone leaves both empty.
    void matched(const std::string& payoutID, const std::string& invoiceID, std::int64_t amount,
                 std::optional<std::int64_t> invoiceAmount = std::nullopt) {
        insert(PayoutMatchRecord{payoutID, invoiceID, amount, invoiceAmount,
                                 invoiceAmount ? std::optional(model.entity()->baseCurrency)
                                               : std::nullopt,
                                 std::nullopt});
    }
    // The invoice must exist; a missing row would leave nothing to dereference.
    IssuedInvoiceRecord stored(const std::string& invoiceID) {
        return *store().writer().read(
            [&](Connection& c) { return Record::fetchOne<IssuedInvoiceRecord>(c, {invoiceID}); });
    }
    DocumentRecord document(const std::string& id) {
        return *store().writer().read(
            [&](Connection& c) { return Record::fetchOne<DocumentRecord>(c, {id}); });
    }
    // Returns invoice numbers, not record ids, in the order the model lists them.
    std::vector<std::string> listedInvoices() const {
        std::vector<std::string> ids;
        for (const auto& item : model.income().invoices())
            ids.push_back(item.invoice.number);
        return ids;
    }

    // Declared before model, which is built from its path. Destruction runs the other way, so the
    // model goes first, while its folder still exists.
    testing::TemporaryFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<WithdrawingRoutines> routines;
    AppModel model;
};

} // namespace rz::income_sample
