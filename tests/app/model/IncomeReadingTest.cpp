/*
 * Drives an AppModel's income lists over a sample store and checks what they show. Each test
 * writes rows straight into the store through IncomeSample, then calls reload, or a refresh, and
 * reads back lists, selections, the toast or stored rows. Written rows are not pushed to the
 * model, so the reload or refresh has to come after the last write a test wants to see. The
 * reading tests run once; the refresh tests are parameterised and run the same body through the
 * direct call and through the background one.
 */
#include "Income/IncomeFacet.h"
#include "IncomeSample.h"
#include "model/Format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace rz {
namespace income_reading_test {

using income_sample::day;
using income_sample::IncomeSample;
using income_sample::q;
using Status = IssuedInvoiceRecord::Status;

// gtest builds a new fixture for each test, so each starts with its own folder, store and model.
class IncomeReading : public ::testing::Test {
protected:
    // Declared before model: members are built in declaration order, and the reference is bound to
    // a part of sample.
    IncomeSample sample;
    AppModel& model = sample.model;
};

// The expected order covers three cases: a newer issue day goes first, INV-9 precedes INV-10
// though both were issued on 20 October, and the undated INV-1 goes last although it was not
// inserted last.
TEST_F(IncomeReading, InvoicesListNewestFirstWithTheirClientsPaperAndPayments) {
    auto client =
        ContactRecord::create("c-nord", sample.business(), "Nord Design", "billing@nord.example",
                              ContactRecord::Role::client, std::nullopt, "fr");
    sample.insert(client);
    // Borrows a document from the sample's review queue; front() needs that queue to hold at least
    // one.
    const auto document = sample.model.review().front().document;
    sample.invoice("i9", "INV-9", Status::sent, 10'000, day("2026-10-20"), "c-nord");
    sample.invoice("i10", "INV-10", Status::sent, 20'000, day("2026-10-20"));
    // invoice() takes no document, so the link is written afterwards by SQL. Only i10 gets one,
    // which lets the test tell the linked invoice from i9.
    sample.sql("UPDATE issued_invoice SET document_id = ? WHERE id = 'i10'", {document.id});
    // A contact of no single business is none of this business's clients.
    sample.insert(ContactRecord::create("c-elsewhere", std::nullopt, "Elsewhere", "e@example.org",
                                        ContactRecord::Role::client, std::nullopt, "de"));
    sample.invoice("gone", "INV-3", Status::paid, 5'000, day("2026-10-25"), "c-elsewhere");
    sample.invoice("undated", "INV-1", Status::draft, 5'000, std::nullopt);
    sample.invoice("old", "INV-2", Status::sent, 5'000, day("2026-09-01"));
    sample.payout("p1", day("2026-10-31"), 30'000);
    sample.payout("p2", day("2026-10-15"), 30'000);
    // Two matches on one invoice. The first carries 3'900 as the invoice's own amount beside the
    // payout's 4'000, the second only 2'000, so the invoice counts 3'900 + 2'000 = 5'900 as paid
    // while payout p1 still counts 4'000 as matched.
    sample.matched("p1", "i9", 4'000, 3'900);
    sample.matched("p2", "i9", 2'000);
    model.reload();

    EXPECT_EQ(sample.listedInvoices(),
              (std::vector<std::string>{"INV-3", "INV-9", "INV-10", "INV-2", "INV-1"}));
    const auto& invoices = model.income().invoices();
    EXPECT_EQ(invoices[1].client, "Nord Design");
    EXPECT_EQ(invoices[1].clientEmail, "billing@nord.example");
    EXPECT_EQ(invoices[1].clientLanguage, "fr");
    EXPECT_EQ(invoices[1].paidMinor, 5'900) << "the invoice's own amount where a match has it";
    EXPECT_EQ(invoices[1].matchCount, 2);
    EXPECT_FALSE(invoices[1].document);
    ASSERT_TRUE(invoices[2].document);
    EXPECT_EQ(invoices[2].document->id, document.id);
    EXPECT_EQ(invoices[2].paidMinor, 0);
    // Position 0 is INV-3, which names a contact outside the business, and position 4 is INV-1,
    // which names none. Both must read alike.
    for (const auto* unknown : {&invoices[0], &invoices[4]}) {
        EXPECT_EQ(unknown->client, "No client yet");
        EXPECT_FALSE(unknown->clientEmail || unknown->clientLanguage || unknown->clientTemplateID);
    }
    ASSERT_EQ(model.income().payouts().size(), 2u);
    EXPECT_EQ(model.income().payouts()[0].payout.id, "p1");
    EXPECT_EQ(model.income().payouts()[0].matchedMinor, 4'000);
    EXPECT_EQ(model.income().payouts()[0].matchCount, 1);
    // The first reload with payouts selects the newest; the first invoice too.
    EXPECT_EQ(model.income().selectedPayoutID(), q("p1"));
    EXPECT_EQ(model.income().selectedInvoiceID(), q("gone"));
}

TEST_F(IncomeReading, PayoutsNameTheirStatementsVendorAndCountStatementsInReview) {
    const auto statement = sample.model.review().front().document;
    const std::string vendor = "acme-pay";
    sample.insert(VendorRecord::create(vendor, sample.business(), "Acme Pay", std::nullopt,
                                       std::nullopt, std::nullopt));
    // Turns a document under review into a payout statement. Its status is left alone, which is
    // why it is the one counted by payoutsInReview below.
    sample.sql("UPDATE document SET kind = 'payout', vendor_id = ? WHERE id = ?",
               {vendor, statement.id});
    // Built by hand instead of with payout(), because the statement's id has to be on the record
    // before it is inserted.
    auto other = PayoutRecord::create("other", sample.business(), PayoutRecord::Provider::other);
    other.documentId = statement.id;
    sample.insert(other);
    sample.payout("bare", std::nullopt, std::nullopt, PayoutRecord::Provider::other);
    model.reload();

    ASSERT_EQ(model.income().payouts().size(), 2u);
    EXPECT_EQ(model.income().payouts()[0].payout.id, "other")
        << "a payout without an end day comes last";
    EXPECT_EQ(model.income().payouts()[0].provider(), "Acme Pay");
    // With Provider::other and no statement to take a vendor from, the general word is shown.
    EXPECT_EQ(model.income().payouts()[1].provider(), "Payout");
    EXPECT_EQ(model.income().payoutsInReview(), 1);
}

TEST_F(IncomeReading, SelectionsStayWhileListedAndOtherwiseFollowTheFilter) {
    sample.invoice("sent", "A-2", Status::sent, 100, day("2026-10-20"));
    sample.invoice("paid", "A-1", Status::paid, 100, day("2026-10-10"));
    sample.payout("p-old", day("2026-09-30"));
    sample.payout("p-new", day("2026-10-31"));
    model.reload();
    // Nothing was selected by the test, so the newer of the two, from 20 October, is chosen.
    EXPECT_EQ(model.income().selectedInvoiceID(), q("sent"));

    // Still listed though the filter hides it: it stays.
    model.income().setInvoiceFilter(InvoiceFilter::paid);
    model.income().setSelectedPayoutID(q("p-old"));
    model.reload();
    EXPECT_EQ(model.income().selectedInvoiceID(), q("sent"));
    EXPECT_EQ(model.income().selectedPayoutID(), q("p-old"));

    // Gone: the first of the filtered list.
    sample.sql("DELETE FROM issued_invoice WHERE id = 'sent'");
    sample.sql("DELETE FROM payout WHERE id = 'p-old'");
    model.reload();
    // The filter set earlier still holds, and this invoice passes it with its paid status.
    EXPECT_EQ(model.income().selectedInvoiceID(), q("paid"));
    EXPECT_EQ(model.income().selectedPayoutID(), q("p-new"));

    // The filter shows nothing: nothing is selected though invoices exist.
    model.income().setInvoiceFilter(InvoiceFilter::overdue);
    // An id that is not in the list forces reload to choose again. The one invoice left is paid,
    // so the overdue filter offers no candidate.
    model.income().setSelectedInvoiceID(q("missing"));
    sample.sql("DELETE FROM payout");
    model.reload();
    EXPECT_EQ(model.income().invoices().size(), 1u);
    EXPECT_EQ(model.income().selectedInvoiceID(), QString());
    EXPECT_EQ(model.income().selectedPayoutID(), QString());
}

// The refresh as attaching a store runs it: in place, or on the worker pool
// as the program's start does, waited for.
class IncomeRefresh : public IncomeReading, public ::testing::WithParamInterface<bool> {
protected:
    // The test parameter picks the path: false calls the facet directly, true waits for the
    // background run. A failed assertion in here ends only this helper, not the test that called
    // it.
    void refresh() {
        if (!GetParam()) {
            model.income().refreshIncome();
            return;
        }
        bool done = false;
        model.income().refreshIncomeInBackground([&done] { done = true; });
        QElapsedTimer waited;
        waited.start();
        // The thread must keep handling events while it waits, or a completion queued to it could
        // not run. Each pass is limited to 50 ms and the whole wait to a minute.
        while (!done && waited.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        ASSERT_TRUE(done);
    }
};

// Bool() yields false and true, so each TEST_P below runs twice.
INSTANTIATE_TEST_SUITE_P(InPlaceAndInBackground, IncomeRefresh, ::testing::Bool());

TEST_P(IncomeRefresh, MarksOverdueWithOneSentenceForOneAndACountForMore) {
    // invoice() sets the due day to 30 November, so an earlier one is written by SQL. No reload
    // follows: the refresh itself has to find the change in the store.
    sample.invoice("one", "42", Status::sent, 100);
    sample.sql("UPDATE issued_invoice SET due_date = '2026-10-15' WHERE id = 'one'");
    // Emptied first, so that a text found afterwards can only come from the refresh.
    model.setToast({});
    refresh();
    EXPECT_EQ(sample.stored("one").status, Status::overdue);
    EXPECT_EQ(model.toast(),
              q("Invoice 42 is overdue since " + Format::longDate(day("2026-10-15"))));

    model.setToast({});
    refresh();
    EXPECT_EQ(model.toast(), QString()) << "nothing new became overdue";

    for (const char* id : {"a", "b", "c"}) {
        sample.invoice(id, std::string("N-") + id, Status::sent, 100);
        sample.sql("UPDATE issued_invoice SET due_date = '2026-11-01' WHERE id = ?", {id});
    }
    refresh();
    // Three and not four: invoice 42 was already overdue before this refresh and is not announced
    // again.
    EXPECT_EQ(model.toast(), QStringLiteral("3 invoices became overdue"));
}

TEST_P(IncomeRefresh, RecordsApprovedStatementsOfEveryBusinessButNeverInABundleCopy) {
    auto second =
        EntityRecord::create("second", "Second Shop", std::nullopt, "FR", Currency::eur(),
                             std::nullopt, 1, std::nullopt, std::nullopt, StonebayOctober::now());
    sample.insert(second);
    // One of the sample's approved documents, made the other business's
    // payout statement.
    const std::string statement = sample.store().writer().read([](Connection& c) {
        // The result is dereferenced at once, so the sample must hold at least one approved
        // document.
        return *c.fetchValue<std::string>(
            "SELECT id FROM document WHERE status = 'approved' LIMIT 1");
    });
    sample.sql("UPDATE document SET kind = 'payout', entity_id = 'second' WHERE id = ?",
               {statement});
    const auto payoutsOf = [&] {
        return sample.store().writer().read([&](Connection& c) {
            return c
                .fetchValue<std::int64_t>("SELECT count(*) FROM payout WHERE document_id = ?",
                                          {statement})
                .value_or(0);
        });
    };

    // The copy case comes first, while no payout exists for the statement; a count of 0 then shows
    // that the refresh wrote nothing.
    model.setBundleCopy(BundleCopyInfo{});
    refresh();
    EXPECT_EQ(payoutsOf(), 0);

    model.setBundleCopy(std::nullopt);
    refresh();
    EXPECT_EQ(payoutsOf(), 1);
    refresh();
    EXPECT_EQ(payoutsOf(), 1) << "recorded once";
}

} // namespace income_reading_test
} // namespace rz
