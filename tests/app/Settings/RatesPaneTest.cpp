#include "Settings/RatesPane.h"
#include "Settings/SettingsFacet.h"

#include "app/model/LoopbackFeed.h"
#include "app/model/ModelOverStore.h"
#include "core/Localized.h"
#include "income/RateBook.h"
#include "model/NetworkPool.h"
#include "model/RatesFacet.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace rates_pane_test {

using ledger_books::Books;
using ledger_books::day;
using loopback_feed::euroFeed;
using loopback_feed::LoopbackFeed;
using loopback_feed::settle;
using model_over_store::ModelOverStore;
using namespace std::chrono_literals;

TEST(RatesPane, TheTextsNameTheBaseCurrencyAndItsBank) {
    EXPECT_EQ(rates_pane::headerText(QStringLiteral("EUR")),
              QStringLiteral("Amounts in other currencies are converted to EUR at the official "
                             "reference rate of the document's date: Bank Al-Maghrib for the "
                             "dirham, the European Central Bank for the others."));
    // Without a business nothing stands between the words.
    EXPECT_TRUE(rates_pane::headerText(QString()).contains(u"converted to  at the official"));

    const struct {
        const char* code;
        const char* title;
        bool dirham;
    } banks[] = {{"MAD", "From Bank Al-Maghrib", true},
                 {"EUR", "From the ECB", false},
                 {"mad", "From the ECB", false},
                 {"", "From the ECB", false}};
    for (const auto& bank : banks) {
        EXPECT_EQ(rates_pane::fetchTitle(QString::fromUtf8(bank.code)),
                  QString::fromUtf8(bank.title))
            << bank.code;
        EXPECT_EQ(rates_pane::dirham(QString::fromUtf8(bank.code)), bank.dirham) << bank.code;
    }
}

TEST(RatesPane, TheStatusLineIsTheMessageElseHowLongAgo) {
    const Instant now = ledger_books::now();
    const struct {
        const char* message;
        std::optional<std::chrono::seconds> ago;
        const char* failure; // of the last attempt; none when empty
        const char* shown;
    } cases[] = {
        {"", std::nullopt, "", "Not yet"},
        {"", 30s, "", "just now"},
        {"", 59min, "", "59 min ago"},
        {"", 60min, "", "1 h ago"},
        {"", 1439min, "", "23 h ago"},
        {"", 2880min, "", "2 days ago"},
        {"Fetched 2 rates.", 2880min, "", "Fetched 2 rates."},
        {"www.ecb.europa.eu couldn't be reached.", std::nullopt, "",
         "www.ecb.europa.eu couldn't be reached."},
        // The line under says the failure: this one says what came before.
        {"www.ecb.europa.eu couldn't be reached.", std::nullopt,
         "www.ecb.europa.eu couldn't be reached.", "Not yet"},
        {"www.ecb.europa.eu couldn't be reached.", 2880min,
         "www.ecb.europa.eu couldn't be reached.", "2 days ago"},
    };
    for (const auto& c : cases) {
        const auto last = c.ago ? std::optional<Instant>(now - *c.ago) : std::nullopt;
        const auto failure = *c.failure ? std::optional(QString::fromUtf8(c.failure))
                                        : std::nullopt;
        EXPECT_EQ(rates_pane::status(QString::fromUtf8(c.message), last, failure, now),
                  QString::fromUtf8(c.shown))
            << c.shown;
    }
}

// The pane over a business in euros with a store in memory.
struct RatesPaneOverBooks {
    RatesPaneOverBooks() {
        pane.setModel(&over.model);
        settle();
    }

    // Lets the pane read what a change left in the store.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void typed(Currency from, const char* iso, const char* value) {
        books.write([&](Connection& db) {
            RateBook::setUserRate(from, Currency::eur(), day(iso), value, db, ledger_books::now());
        });
        over.model.reload();
        settle();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> shown;
        for (const QVariant& line : pane.typedRates()) {
            const auto map = line.toMap();
            shown.push_back((map[QStringLiteral("rate")].toString() + QStringLiteral(" · ") +
                             map[QStringLiteral("day")].toString())
                                .toStdString());
        }
        return shown;
    }

    std::shared_ptr<Store> store = Store::inMemory();
    Books books{Currency::eur(), 1, store};
    ModelOverStore over{store, books.entity};
    RatesSettings pane;
};

TEST(RatesPane, TypedRatesAreListedAndDeletedOneByOne) {
    RatesPaneOverBooks rates;
    EXPECT_TRUE(rates.lines().empty());
    rates.typed(Currency::usd(), "2026-10-30", "0.9210");
    rates.typed(Currency::gbp(), "2026-10-30", "1.1500");
    // A downloaded rate of the same day and pair as a typed one.
    rates.books.write([&](Connection& db) {
        const auto ecb = ExchangeRate::fromText(Currency::usd(), Currency::eur(), "0.9200",
                                                day("2026-10-30"), ExchangeRate::Source::ecb);
        RateBook::insert(std::span(&*ecb, 1), ledger_books::now(), db);
    });
    const auto shown = rates.lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "1\u00A0USD = 0.921\u00A0EUR · on 30\u00A0Oct\u00A02026"),
              shown.end())
        << shown[0];

    const auto usd = std::find(shown.begin(), shown.end(),
                               "1\u00A0USD = 0.921\u00A0EUR · on 30\u00A0Oct\u00A02026");
    rates.pane.remove(static_cast<int>(usd - shown.begin()));
    rates.settle();
    EXPECT_EQ(rates.lines(),
              std::vector<std::string>{"1\u00A0GBP = 1.15\u00A0EUR · on 30\u00A0Oct\u00A02026"});
    // Only the typed row went: the bank's rate of that day stays.
    EXPECT_EQ(rates.over.value<std::string>(
                  "SELECT group_concat(source) FROM rate WHERE base = 'USD' AND date = ?",
                  {std::string("2026-10-30")}),
              std::optional<std::string>("ecb"));

    // Out of range: nothing happens.
    rates.pane.remove(5);
    rates.pane.change(-1);
    rates.settle();
    EXPECT_EQ(rates.lines().size(), 1u);
    EXPECT_FALSE(rates.over.model.rates().ratePrompt().has_value());
}

TEST(RatesPane, ChangeAsksTheRateSheetForTheSameDayAndPair) {
    RatesPaneOverBooks rates;
    rates.typed(Currency::usd(), "2026-10-30", "0.9210");
    int broughtForward = 0;
    rates.over.model.openMainWindow = [&] { ++broughtForward; };
    rates.pane.change(0);
    const auto prompt = rates.over.model.rates().ratePrompt();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->documentID, std::nullopt);
    EXPECT_EQ(prompt->currency, Currency::usd());
    EXPECT_EQ(prompt->base, Currency::eur());
    EXPECT_EQ(prompt->date, day("2026-10-30"));
    EXPECT_FALSE(prompt->approveAfter);
    EXPECT_EQ(broughtForward, 1);
}

TEST(RatesPane, TheSwitchIsStoredAndSwitchingItOnFetchesAtOnce) {
    RatesPaneOverBooks rates;
    AppModel& model = rates.over.model;
    LoopbackFeed feed;
    feed.serve(model);
    feed.answers["/recent.xml"] = {200, euroFeed("2026-11-02", "1.0800")};

    rates.pane.setFetchRates(false);
    EXPECT_FALSE(rates.pane.fetchRates());
    EXPECT_EQ(
        rates.over.value<std::string>("SELECT value_json FROM setting WHERE key = 'rates.fetch'"),
        std::optional<std::string>("false"));
    // Off, "Fetch now" asks nothing.
    rates.pane.fetchNow();
    rz::networkPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    rates.settle();
    EXPECT_TRUE(feed.asked.empty());
    EXPECT_EQ(rates.pane.status(), QStringLiteral("Not yet"));

    rates.pane.setFetchRates(true);
    EXPECT_EQ(
        rates.over.value<std::string>("SELECT value_json FROM setting WHERE key = 'rates.fetch'"),
        std::optional<std::string>("true"));
    // While the download runs the line says so and the button waits.
    EXPECT_TRUE(rates.pane.fetching());
    EXPECT_EQ(rates.pane.status(), QStringLiteral("Fetching rates…"));
    ASSERT_TRUE(settle([&] { return !model.rates().ratesMessage().isEmpty(); }));
    EXPECT_EQ(feed.asked, std::vector<std::string>{"/recent.xml"});
    rates.settle();
    EXPECT_FALSE(rates.pane.fetching());
    EXPECT_EQ(rates.pane.status(), QStringLiteral("Fetched 2 rates."));
    EXPECT_EQ(rates.pane.attempt(), QStringLiteral("Last attempt just now."));

    // "Fetch now" that fails: the line under says when it was tried and why.
    feed.answers["/recent.xml"] = {500, ""};
    rates.pane.fetchNow();
    EXPECT_EQ(rates.pane.status(), QStringLiteral("Fetching rates…"));
    ASSERT_TRUE(settle([&] { return model.rates().ratesMessage().contains(u"couldn't"); }));
    rates.settle();
    EXPECT_EQ(rates.pane.attempt(),
              QStringLiteral("Last attempt just now failed: www.ecb.europa.eu couldn't be "
                             "reached. Check the connection, or enter the rate yourself."));
    // Said once, under the time of the download that came through.
    EXPECT_EQ(rates.pane.status(), QStringLiteral("just now"));
    // The network list says the same try, not "never".
    const Instant now = model.services().clock->now();
    EXPECT_EQ(SettingsFacet::ratesContact(std::nullopt, model.rates().lastRatesAttempt(), now),
              QStringLiteral("just now, failed"));
    EXPECT_EQ(SettingsFacet::ratesContact(now, model.rates().lastRatesAttempt(), now),
              QStringLiteral("just now"));
}

TEST(RatesPane, TheAttemptLineSaysHowLongAgoAndWhyItFailed) {
    const Instant now = ledger_books::now();
    const struct {
        const char* language;
        std::optional<RatesFacet::RatesAttempt> attempt;
        const char* shown;
    } cases[] = {
        {"en", std::nullopt, ""},
        {"en", RatesFacet::RatesAttempt{now - 5min, std::nullopt}, "Last attempt 5 min ago."},
        {"en", RatesFacet::RatesAttempt{now - 2h, QStringLiteral("The bank is down.")},
         "Last attempt 2 h ago failed: The bank is down."},
        {"fr", RatesFacet::RatesAttempt{now - 2h, QStringLiteral("x")},
         "Dernière tentative il y a 2 h, en échec\u00A0: x"},
        {"ar", RatesFacet::RatesAttempt{now - 30s, std::nullopt}, "آخر محاولة الآن."},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.language); });
        EXPECT_EQ(rates_pane::attemptLine(c.attempt, now), QString::fromUtf8(c.shown)) << c.shown;
    }
    Interface::setLocale(nullptr);
}

} // namespace rates_pane_test
} // namespace rz
