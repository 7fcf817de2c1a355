/*
 * Checks the ways an exchange rate reaches an AppModel: the scheduled download, the download that
 * an approval sets off, and a rate typed into the sheet. Books sit in an in-memory store with a
 * model over it, and the tests that download point the model at a loopback feed whose answers are
 * set by path and whose asked list tells whether a request was made. A download ends later than
 * the call that starts it, so tests wait with settle on a condition before they look at messages,
 * prompts, rate rows and document status. The tests for typed rates need no feed.
 */
#include "LoopbackFeed.h"
#include "ModelOverStore.h"
#include "Review/ReviewFacet.h"
#include "income/RateBook.h"
#include "model/NetworkPool.h"
#include "model/RatesFacet.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rz {
namespace app_model_rates_test {

using ledger_books::Books;
using ledger_books::day;
using model_over_store::ModelOverStore;
using loopback_feed::euroFeed;
using loopback_feed::LoopbackFeed;
using loopback_feed::settle;

struct RateBooks {
    explicit RateBooks(Currency base = Currency::eur()) : books(base, 1, store) {}
    // Has to stay above books: members are built in the order of declaration, and the constructor
    // passes store on to books.
    std::shared_ptr<Store> store = Store::inMemory();
    Books books;

    // The total of 12000 is the sum of the two amounts after the currency. Only the day varies
    // between tests, as it decides which rate is needed.
    std::string dollarReceipt(const std::string& iso) {
        return books.receipt(iso, 12000, Currency::usd(), 10000, 2000);
    }
    std::int64_t rows(const std::string& source) {
        return books.value<std::int64_t>("SELECT count(*) FROM rate WHERE source = ?", {source})
            .value_or(0);
    }
    std::string status(const std::string& id) {
        return std::string(toRaw(books.document(id).status));
    }
};

// Reads the settings, changes one flag and sets the whole again, so the other settings keep their
// values.
void switchDownloads(AppModel& model, bool on) {
    AppSettings settings = model.settings();
    settings.fetchRates = on;
    model.setSettings(settings);
}

TEST(AppModelRates, TheRefreshStoresTheFeedAndSaysSoOrSaysWhyNot) {
    RateBooks rates;
    ModelOverStore over(rates.store, rates.books.entity);
    AppModel& model = over.model;
    LoopbackFeed feed;
    feed.serve(model);
    feed.answers["/recent.xml"] = {200, euroFeed("2026-10-30", "1.0800")};

    // Switched off, nothing is asked and nothing said.
    switchDownloads(model, false);
    model.rates().refreshRates();
    // Both pools are drained and the events delivered before the empty checks; a request still
    // waiting in a queue would otherwise pass for one never made.
    rz::networkPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(feed.asked.empty());
    EXPECT_TRUE(model.rates().ratesMessage().isEmpty());

    switchDownloads(model, true);
    // Taken after the switch, so that a rise seen later comes from the download and not from the
    // changed settings.
    const auto revision = model.revision();
    // Does two things, as the checks below show: it sets the repeating timer and starts a first
    // download without waiting for it to fire.
    model.rates().scheduleRates();
    ASSERT_TRUE(model.rates().ratesTimer);
    // The interval is in milliseconds: 6 × 60 × 60 × 1000 is 21,600,000, or six hours.
    EXPECT_EQ(model.rates().ratesTimer->interval(), 6 * 60 * 60 * 1000);
    // Running until the answer is back on the main thread.
    EXPECT_TRUE(model.rates().ratesFetching());
    ASSERT_TRUE(settle([&] { return !model.rates().ratesMessage().isEmpty(); }));
    EXPECT_FALSE(model.rates().ratesFetching());
    // The message stays while the program runs: it says no "just now".
    EXPECT_EQ(model.rates().ratesMessage(), QStringLiteral("Fetched 2 rates."));
    ASSERT_TRUE(model.rates().lastRatesAttempt());
    EXPECT_EQ(model.rates().lastRatesAttempt()->at, ledger_books::now());
    EXPECT_EQ(model.rates().lastRatesAttempt()->failure, std::nullopt);
    EXPECT_GT(model.revision(), revision);
    EXPECT_EQ(rates.rows("ecb"), 2);
    EXPECT_EQ(model.rates().lastRatesFetch(), std::optional(ledger_books::now()));
    // The setting holds JSON, so the time is stored with its quotation marks, which are part of
    // the expected text.
    EXPECT_EQ(rates.books.value<std::string>(
                  "SELECT value_json FROM setting WHERE key = 'rates.last_fetch'"),
              std::optional<std::string>("\"2026-11-02T09:15:00Z\""));

    // A failed download says why, reloads nothing and keeps the last time.
    feed.answers["/recent.xml"] = {500, ""};
    const auto before = model.revision();
    model.rates().refreshRates();
    // Waits for a word of the failure message, because the text of the successful download is
    // still there: waiting for any message at all would end at once.
    ASSERT_TRUE(settle([&] { return model.rates().ratesMessage().contains(u"couldn't"); }));
    EXPECT_EQ(model.rates().ratesMessage(),
              QStringLiteral("www.ecb.europa.eu couldn't be reached. Check the connection, or "
                             "enter the rate yourself."));
    EXPECT_EQ(model.revision(), before);
    EXPECT_EQ(model.rates().lastRatesFetch(), std::optional(ledger_books::now()));
    // The failed attempt is kept beside the last good download.
    ASSERT_TRUE(model.rates().lastRatesAttempt());
    EXPECT_EQ(model.rates().lastRatesAttempt()->failure,
              std::optional(model.rates().ratesMessage()));
    // Valid JSON of the wrong shape reads as no attempt and raises no error.
    over.sql("UPDATE setting SET value_json = '[1]' WHERE key = 'rates.last_attempt'");
    EXPECT_EQ(model.rates().lastRatesAttempt(), std::nullopt);

    // A stored time that is no instant reads as none.
    over.sql("UPDATE setting SET value_json = '\"yesterday\"' WHERE key = 'rates.last_fetch'");
    EXPECT_EQ(model.rates().lastRatesFetch(), std::nullopt);
}

// A dollar receipt of 30 October in euro books, their model, and the feed
// it downloads from.
struct ReceiptAwaitingRate {
    // The feed can be connected in the body because all members, the model included, are built by
    // then.
    ReceiptAwaitingRate() { feed.serve(model); }

    // The order of these members matters: the receipt is written through rates, the model is laid
    // over the same store, and the reference below needs over to exist already.
    RateBooks rates;
    std::string receipt = rates.dollarReceipt("2026-10-30");
    ModelOverStore over{rates.store, rates.books.entity};
    AppModel& model = over.model;
    LoopbackFeed feed;
};

TEST(AppModelRates, AMissingRateIsFetchedAndTheDocumentApproved) {
    ReceiptAwaitingRate waiting;
    // Named one by one: clang 14 cannot capture structured bindings.
    RateBooks& rates = waiting.rates;
    const std::string& receipt = waiting.receipt;
    AppModel& model = waiting.model;
    LoopbackFeed& feed = waiting.feed;
    feed.answers["/recent.xml"] = {200, euroFeed("2026-10-30", "1.2500")};

    // Approving needs a rate for the receipt's day and finds none, so the call only starts the
    // download and returns; the busy line is there at once, the approval follows when the answer
    // is in.
    model.reviewing().approve(QString::fromStdString(receipt));
    EXPECT_EQ(model.busy(), QStringList{QStringLiteral("·Fetching the USD rate…")});
    ASSERT_TRUE(settle([&] { return rates.status(receipt) == "approved"; }));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(model.rates().ratePrompt().has_value());
    // The feed quotes 1.25 dollars for a euro, so the total of 12000 comes to 12000 / 1.25 = 9600
    // in the base currency.
    EXPECT_EQ(rates.books.document(receipt).totalBaseMinor, std::optional<std::int64_t>(9600));
}

// Another store opened while the rate is downloaded: no sheet asks for the
// rate of a document of the store left, and nothing is said about it.
TEST(AppModelRates, ADownloadEndingAfterAnotherStoreOpenedAsksNothingThere) {
    ReceiptAwaitingRate waiting;
    // Named one by one: clang 14 cannot capture structured bindings.
    RateBooks& rates = waiting.rates;
    const std::string& receipt = waiting.receipt;
    AppModel& model = waiting.model;
    LoopbackFeed& feed = waiting.feed;
    feed.answers["/recent.xml"] = {500, ""};
    model.reviewing().approve(QString::fromStdString(receipt));
    // Fatal, because the rest means something only if the download is still under way when the
    // store is exchanged.
    ASSERT_EQ(model.busy(), QStringList{QStringLiteral("·Fetching the USD rate…")});

    RateBooks other;
    other.store->setActiveEntity(other.books.entity);
    model.setStore(other.store);
    model.reload();
    // The busy line empties even though its store has been left, which makes it the sign that the
    // download ended. The events turned after it would bring out a prompt that comes late.
    ASSERT_TRUE(settle([&] { return model.busy().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.rates().ratePrompt().has_value());
    EXPECT_TRUE(model.rates().ratesMessage().isEmpty());
    EXPECT_FALSE(model.blocked());
    // Read through the first store, which rates still holds: the failed download must leave the
    // receipt there as it was.
    EXPECT_EQ(rates.status(receipt), "needs_review");
}

// Three ways to end without a rate, all leading to the same prompt. What differs is the lookup it
// reports, which tells a failed download from one that had nothing to offer and one that was never
// tried.
TEST(AppModelRates, WithoutARateForTheDayTheSheetAsks) {
    struct Case {
        const char* name;
        Currency base;
        bool downloads;
        // What the feed would answer; it plays no part in the rows that expect no request.
        int status;
        // Expected: the feed was asked, and the message left.
        bool asked;
        QString message;
        // What the prompt says the asking found.
        RatePrompt::Lookup lookup;
    };
    const QString unreachable = QStringLiteral(
        "www.ecb.europa.eu couldn't be reached. Check the connection, or enter the rate yourself.");
    const Case cases[] = {
        {"the feed fails", Currency::eur(), true, 500, true, unreachable,
         RatePrompt::Lookup::failed},
        // The dirham page shows only the last days: nothing to download.
        {"a dirham day long past",
         Currency::mad(),
         true,
         200,
         false,
         {},
         RatePrompt::Lookup::noRate},
        {"downloads switched off",
         Currency::eur(),
         false,
         200,
         false,
         {},
         RatePrompt::Lookup::notAsked},
    };
    for (const Case& c : cases) {
        RateBooks rates(c.base);
        const std::string receipt = rates.dollarReceipt("2026-09-01");
        ModelOverStore over(rates.store, rates.books.entity);
        AppModel& model = over.model;
        LoopbackFeed feed;
        feed.serve(model);
        // The receipt's day, 1 September, lies 62 days before the tests' clock of 2 November, and
        // the answer is placed under the history path, not the recent one.
        feed.answers["/history.xml"] = {c.status, euroFeed("2026-08-01", "1.1")};
        switchDownloads(model, c.downloads);

        model.reviewing().approve(QString::fromStdString(receipt));
        // With downloads on the model is busy at first, even in the dirham row, where no request
        // follows. Switched off, it goes straight to the prompt.
        EXPECT_EQ(model.busy().isEmpty(), !c.downloads) << c.name;
        ASSERT_TRUE(settle([&] { return model.rates().ratePrompt().has_value(); })) << c.name;
        const RatePrompt& prompt = *model.rates().ratePrompt();
        EXPECT_EQ(prompt.documentID, std::optional(QString::fromStdString(receipt))) << c.name;
        EXPECT_EQ(prompt.currency, Currency::usd()) << c.name;
        EXPECT_EQ(prompt.base, c.base) << c.name;
        EXPECT_EQ(prompt.date, day("2026-09-01")) << c.name;
        EXPECT_TRUE(prompt.approveAfter) << c.name;
        EXPECT_EQ(!feed.asked.empty(), c.asked) << c.name;
        EXPECT_EQ(model.rates().ratesMessage(), c.message) << c.name;
        EXPECT_EQ(prompt.lookup, c.lookup) << c.name;
        EXPECT_EQ(prompt.lookupFailure, c.message) << c.name;
        // A failed download is remembered with its time in the store.
        const auto attempt = model.rates().lastRatesAttempt();
        // An attempt is recorded only where a download failed. Finding nothing to download, or not
        // being allowed to, leaves no trace in the store.
        EXPECT_EQ(attempt.has_value(), c.lookup == RatePrompt::Lookup::failed) << c.name;
        if (attempt) {
            EXPECT_EQ(attempt->failure, std::optional(c.message)) << c.name;
        }
        EXPECT_TRUE(model.busy().isEmpty()) << c.name;
        EXPECT_EQ(rates.status(receipt), "needs_review") << c.name;
    }
}

// Follows one typed text to where it ends: a row in the rate book, the document's own rate, or a
// problem that keeps the sheet open. Approval happens only where the prompt asks for it and the
// text reads as a rate.
TEST(AppModelRates, ASavedRateGoesToTheBookOrTheDocumentAndApprovesWhenAsked) {
    const auto dollars = [](std::optional<std::string> document, bool approveAfter) {
        RatePrompt prompt;
        if (document)
            prompt.documentID = QString::fromStdString(*document);
        prompt.currency = Currency::usd();
        prompt.base = Currency::eur();
        prompt.date = day("2026-10-30");
        prompt.approveAfter = approveAfter;
        return prompt;
    };
    const QString notARate = QStringLiteral(
        "That isn't a rate: type how many EUR one USD was worth, a number above zero.");
    struct Case {
        const char* name;
        bool withDocument;
        bool approveAfter;
        // Counts only together with a document: in the row without one it is set, yet the rate
        // still goes to the book.
        bool onlyThisDocument;
        const char* typed;
        std::optional<QString> problem;
        // Rows of the rate book afterwards, the document's own rate and status.
        std::int64_t typedRows;
        // A rate saved to the book doesn't touch the document by itself. In the book rows it is
        // the approval that gives the document its 0.8, so the first row, which isn't approved,
        // leaves it without one.
        std::optional<std::string> documentRate;
        std::string status;
    };
    const Case cases[] = {
        {"the rate book, with a decimal comma", true, false, false, "0,8", std::nullopt, 1,
         std::nullopt, "needs_review"},
        {"the rate book, then approved", true, true, false, "0.8", std::nullopt, 1, "0.8",
         "approved"},
        // As the sheet writes it in Arabic with Arabic-Indic digits.
        {"the rate book, in Arabic-Indic digits", true, true, false, "٠٫٨", std::nullopt, 1, "0.8",
         "approved"},
        {"no document: the book, whatever the box says", false, true, true, "0.8", std::nullopt, 1,
         std::nullopt, "needs_review"},
        {"letters for the book", true, true, false, "abc", notARate, 0, std::nullopt,
         "needs_review"},
        {"this document alone", true, false, true, "0.75", std::nullopt, 0, "0.75", "needs_review"},
        {"letters for this document", true, false, true, "abc",
         QStringLiteral("“abc” doesn't read as a rate."), 0, std::nullopt, "needs_review"},
    };
    for (const Case& c : cases) {
        RateBooks rates;
        const std::string receipt = rates.dollarReceipt("2026-10-30");
        ModelOverStore over(rates.store, rates.books.entity);
        AppModel& model = over.model;
        // Downloads are off, so an approved receipt can only have got its rate from what was
        // typed.
        switchDownloads(model, false);
        const RatePrompt prompt =
            dollars(c.withDocument ? std::optional(receipt) : std::nullopt, c.approveAfter);
        model.rates().setRatePrompt(prompt);
        const auto revision = model.revision();

        EXPECT_EQ(model.rates().saveRate(prompt, QString::fromUtf8(c.typed), c.onlyThisDocument),
                  c.problem)
            << c.name;
        // The prompt stays exactly when a problem is returned, so the person can correct the text;
        // the revision, checked next, rises only when something was saved.
        EXPECT_EQ(model.rates().ratePrompt().has_value(), c.problem.has_value()) << c.name;
        EXPECT_EQ(model.revision() > revision, !c.problem) << c.name;
        EXPECT_EQ(rates.rows("user"), c.typedRows) << c.name;
        EXPECT_EQ(rates.books.document(receipt).rateToBase, c.documentRate) << c.name;
        EXPECT_EQ(rates.status(receipt), c.status) << c.name;
    }

    RateBooks none;
    ModelOverStore over(none.store, none.books.entity);
    // The text "1" would read as a rate and the prompt is complete, so the missing store is the
    // one thing left to complain about.
    over.model.setStore(nullptr);
    EXPECT_EQ(over.model.rates().saveRate(dollars(std::nullopt, false), QStringLiteral("1"), false),
              std::optional(QStringLiteral("No store is open.")));
}

TEST(AppModelRates, TypedRatesAreListedNearestFoundAndDeletedAlone) {
    RateBooks rates;
    ModelOverStore over(rates.store, rates.books.entity);
    AppModel& model = over.model;
    rates.books.write([](Connection& db) {
        const Currency usd = Currency::usd();
        const Currency eur = Currency::eur();
        // Gives 20 October two rates for the same pair, one downloaded and one typed. Listing and
        // deleting typed rates must tell them apart by their source and not by day and currencies
        // alone.
        RateBook::insert(
            std::vector{*ExchangeRate::fromText(usd, eur, "0.9", day("2026-10-20"),
                                            ExchangeRate::Source::ecb)},
            ledger_books::now(), db);
        (void)RateBook::setUserRate(usd, eur, day("2026-10-20"), "0.91", db, ledger_books::now());
        (void)RateBook::setUserRate(usd, eur, day("2026-10-28"), "0.95", db, ledger_books::now());
    });
    RatePrompt prompt;
    prompt.currency = Currency::usd();
    prompt.base = Currency::eur();
    prompt.date = day("2026-10-30");
    // No rate exists for 30 October itself. The typed 0.95 of the 28th is two days away, the rates
    // of the 20th are ten, so the 28th wins.
    const auto nearest = model.rates().nearestRate(prompt);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->valueText(), "0.95");
    EXPECT_EQ(nearest->source, ExchangeRate::Source::user);

    auto typed = model.rates().typedRates();
    // Two of the three stored rates: the downloaded one is left out. The newest day comes first,
    // so back() below is the typed rate of the 20th.
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed.front().date, day("2026-10-28"));
    const auto revision = model.revision();
    model.rates().deleteTypedRate(typed.back());
    EXPECT_GT(model.revision(), revision);
    // Asked for again, since the list taken before is a copy that the deletion doesn't change.
    typed = model.rates().typedRates();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed.front().date, day("2026-10-28"));
    // The downloaded rate shares day and currencies with the deleted one and has to survive it.
    EXPECT_EQ(rates.rows("ecb"), 1);
}

} // namespace app_model_rates_test
} // namespace rz
