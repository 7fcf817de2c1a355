/*
 * Runs RateFetcher's refresh and ensure against an in-memory store and a gate that answers from a
 * table instead of the network. Each test may alter the answers or the policy first, then makes
 * the call and compares three things: the result or exception, the rows left in the store, and the
 * addresses requested. The clock and the current day are fixed, because both the choice of feed
 * and the expected rows depend on them.
 */
#include "core/NetworkRefused.h"
#include "income/RateBook.h"
#include "rates/RateFetcher.h"
#include "records/RateRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rz {
namespace rate_refresh_test {

using Source = ExchangeRate::Source;
using Failure = RateFetcher::Failure;

// This is 2024-05-13T11:33:20Z, the text that stored() expects in fetched_at, and it falls on the
// day held in `today`. Change the two together, along with the fixtures' days.
const Instant now{std::chrono::seconds(1'715'600'000)};
const LocalDate today = *LocalDate::fromIso("2024-05-13");

LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}
LocalDate daysBefore(std::int64_t n) {
    return LocalDate::fromDayNumber(today.dayNumber() - n);
}

// A file that can't be opened gives an empty string and no error here, so a wrong name shows up
// later as an unreadable feed or page.
std::string fixture(const std::string& name) {
    std::ifstream in(RZ_SOURCE_DIR "/tests/rates/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A gate whose HTTP client is a table of answers by path; every request it
// was handed is kept.
class Banks {
public:
    // Starts with good answers for both euro feeds and the bank page, so a test only changes what
    // it wants to go wrong.
    Banks() {
        answers["/stats/eurofxref/eurofxref-hist-90d.xml"] = {200,
                                                              fixture("eurofxref-hist-90d.xml")};
        answers["/stats/eurofxref/eurofxref-hist.xml"] = {200, fixture("eurofxref-hist.xml")};
        answers["/Marches/Principaux-indicateurs/Marche-des-changes/Cours-de-change/"
                "Cours-de-reference"] = {200, fixture("cours-de-reference.html")};
        // The handler captures `this`, so a Banks object must stay where it was built for as long
        // as its gate is used. It looks answers up at the time of the request, which is why tests
        // can change them after construction.
        gate = std::make_unique<NetworkGate>(NetworkPolicy{}, [this](const HttpRequest& request) {
            requests.push_back(request);
            const std::string& url = *request.url;
            const std::string path = url.substr(url.find('/', std::string_view("https://").size()));
            HttpReply reply;
            reply.response.url = url;
            const auto found = answers.find(path);
            // A path without an entry gets a 404 with an empty body, so an unexpected address
            // fails like a missing page.
            reply.response.statusCode = found == answers.end() ? 404 : found->second.first;
            reply.body = found == answers.end() ? "" : found->second.second;
            return reply;
        });
    }

    // Maps a path to its status code and body.
    std::map<std::string, std::pair<long, std::string>> answers;
    std::vector<HttpRequest> requests;
    std::unique_ptr<NetworkGate> gate;

    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const auto& request : requests) {
            out.push_back(*request.url);
        }
        return out;
    }
};

// Stored rows as "FROM>TO day source", with how many there are of each source.
struct Stored {
    std::map<std::string, std::int64_t> bySource;
    std::set<std::string> days;
    std::set<std::string> pairs;
    std::int64_t count = 0;
};

// Reads the whole rate table into totals and sets, and checks on the way that every row carries
// the fixed fetch time.
Stored stored(Store& store) {
    return store.writer().read([](Connection& connection) {
        Stored out;
        for (const auto& row :
             connection.fetchAll("SELECT base, quote, date, source, rate, fetched_at FROM rate")) {
            const auto base = row.get<std::string>(0);
            const auto quote = row.get<std::string>(1);
            out.bySource[row.get<std::string>(3)] += 1;
            out.days.insert(row.get<std::string>(2));
            // EXPECT is needed here, since ASSERT leaves through a plain return and this lambda
            // returns a Stored.
            EXPECT_EQ(row.get<std::optional<std::string>>(5), "2024-05-13T11:33:20Z");
            out.pairs.insert(base + ">" + quote);
            ++out.count;
        }
        return out;
    });
}

TEST(RateRefresh, stores_the_week_of_the_recent_feed_into_the_business_currency) {
    struct Case {
        const char* base;
        // Five days of thirty currencies make 150 rows. For a euro business all come straight from
        // the feed. For a dollar business only EUR>USD does, once a day, which leaves 5 direct
        // rows and 29 times 5, or 145, computed across the euro.
        std::map<std::string, std::int64_t> bySource;
    };
    // Five feed days from today minus 7 to today, thirty currencies each.
    const Case cases[] = {
        {"EUR", {{"ecb", 150}}},
        {"USD", {{"ecb", 5}, {"ecb-cross", 145}}},
        {"CHF", {{"ecb", 5}, {"ecb-cross", 145}}},
    };
    // A new store and gate for each case keep rows and requests from adding up across currencies.
    for (const Case& c : cases) {
        Banks banks;
        auto store = Store::inMemory();
        const Currency base = *Currency::fromCode(c.base);
        EXPECT_EQ(RateFetcher::refresh(*store, base, today, now, *banks.gate), 150) << c.base;
        const Stored rows = stored(*store);
        EXPECT_EQ(rows.bySource, c.bySource) << c.base;
        // The window takes in both ends: 2024-05-06 is exactly seven days before today. Days
        // without a feed entry, such as 2024-05-09, get no row.
        EXPECT_EQ(rows.days, (std::set<std::string>{"2024-05-06", "2024-05-07", "2024-05-08",
                                                    "2024-05-10", "2024-05-13"}));
        for (const std::string& pair : rows.pairs) {
            EXPECT_TRUE(pair.ends_with(">" + std::string(c.base))) << pair;
        }
        // Comparing the whole list also proves that one request was enough and that the history
        // feed was left alone.
        EXPECT_EQ(banks.urls(), std::vector<std::string>{std::string(RateFetcher::ecbRecent)});
        EXPECT_EQ(banks.requests[0].headers, (HttpHeaders{{"User-Agent", "Rizozazez Zudur"}}));
        EXPECT_EQ(banks.requests[0].timeout, std::chrono::seconds(20));
    }
}

TEST(RateRefresh, a_dirham_business_reads_only_the_bank_page) {
    Banks banks;
    auto store = Store::inMemory();
    EXPECT_EQ(RateFetcher::refresh(*store, Currency::mad(), today, now, *banks.gate), 44);
    EXPECT_EQ(stored(*store).bySource, (std::map<std::string, std::int64_t>{{"bam", 44}}));
    EXPECT_EQ(banks.urls(), std::vector<std::string>{std::string(RateFetcher::bam)});
    // Stored with the time of the fetch, read back by the rate book.
    const auto rate = store->writer().read([](Connection& connection) {
        // Asks for the day after the newest rate, so the book has to fall back to the one of
        // 2024-05-13, which is 10.8412.
        return RateBook::rate(Currency::eur(), Currency::mad(), day("2024-05-14"),
                              RateBook::preferredSources(Currency::mad()), connection);
    });
    // Has to stop the test on an empty result, as the next lines dereference it.
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->valueText(), "10.8412");
    EXPECT_EQ(rate->source, Source::bam);
}

// A refresh either stores its rates or leaves the table empty. A bad status counts as unreachable,
// while a body without usable days counts as unreadable. A base currency that the feed doesn't
// list is neither: the call returns 0 and throws nothing.
TEST(RateRefresh, failures_store_nothing) {
    struct Case {
        const char* name;
        Currency base;
        std::function<void(Banks&)> change;
        std::optional<Failure> failure;
        std::int64_t count;
    };
    const std::string ecbFeed = "/stats/eurofxref/eurofxref-hist-90d.xml";
    const Case cases[] = {
        {"not listed", *Currency::fromCode("XOF"), [](Banks&) {}, std::nullopt, 0},
        {"server error", Currency::usd(), [&](Banks& banks) { banks.answers[ecbFeed].first = 500; },
         Failure::unreachable("www.ecb.europa.eu"), 0},
        {"error page", Currency::usd(),
         [&](Banks& banks) { banks.answers[ecbFeed].second = "<html>Service unavailable</html>"; },
         Failure::unreadable("www.ecb.europa.eu"), 0},
        {"old days only", Currency::usd(),
         [&](Banks& banks) {
             // The entry is well formed, but 2024-05-01 lies before the window that opens on
             // 2024-05-06, so no day remains.
             banks.answers[ecbFeed].second =
                 R"(<Cube time="2024-05-01"><Cube currency="USD" rate="1.07"/></Cube>)";
         },
         Failure::unreadable("www.ecb.europa.eu"), 0},
        {"page moved", Currency::mad(),
         [](Banks& banks) {
             // Replaces the body of every answer, so the bank page is covered without repeating
             // its long path.
             for (auto& [path, answer] : banks.answers) {
                 answer.second = "<html><table class=\"other\"></table></html>";
             }
         },
         Failure::unreadable("www.bkam.ma"), 0},
    };
    for (const Case& c : cases) {
        Banks banks;
        c.change(banks);
        auto store = Store::inMemory();
        std::optional<Failure> failure;
        // Refresh has no reason to return -1, so a count that was never assigned can't pass for
        // the expected 0.
        std::int64_t count = -1;
        try {
            count = RateFetcher::refresh(*store, c.base, today, now, *banks.gate);
        } catch (const Failure& caught) {
            failure = caught;
        }
        EXPECT_EQ(failure, c.failure) << c.name;
        // The count means something only when no failure is expected, since a throw leaves it
        // unassigned.
        if (!c.failure) {
            EXPECT_EQ(count, c.count) << c.name;
        }
        EXPECT_EQ(stored(*store).count, 0) << c.name;
    }
}

TEST(RateRefresh, a_switched_off_purpose_sends_nothing) {
    Banks banks;
    // Switches the purpose off on a gate that already exists, so the policy must be consulted at
    // the time of each request. The refusal arrives as NetworkRefused and is not turned into a
    // Failure.
    banks.gate->update(
        [](NetworkPolicy& policy) { policy.set(NetworkPurpose::exchangeRates, false); });
    auto store = Store::inMemory();
    EXPECT_THROW(RateFetcher::refresh(*store, Currency::eur(), today, now, *banks.gate),
                 NetworkRefused);
    EXPECT_THROW(RateFetcher::ensure(*store, Currency::usd(), Currency::eur(), today, today, now,
                                     *banks.gate),
                 NetworkRefused);
    EXPECT_TRUE(banks.requests.empty());
    EXPECT_EQ(stored(*store).count, 0);
}

// Ensure picks one source from the base currency and the age of the wanted day. Up to 84 days back
// the recent feed is read, and from 85 the history. A dirham base uses the bank page up to 3 days
// back, and beyond that sends no request at all.
TEST(MissingRate, fetches_the_feed_the_day_needs) {
    struct Case {
        const char* name;
        Currency currency;
        Currency base;
        LocalDate wanted;
        std::vector<std::string> urls;
        // Where the fetched rate came from, or empty when the call ends without one. Finding none
        // is not an exception: the franc case asks the feed once and still returns empty.
        std::optional<Source> source;
    };
    const std::string recent(RateFetcher::ecbRecent);
    const std::string history(RateFetcher::ecbHistory);
    const std::string page(RateFetcher::bam);
    const Case cases[] = {
        {"today, euro", Currency::usd(), Currency::eur(), today, {recent}, Source::ecb},
        {"today, cross", Currency::gbp(), Currency::usd(), today, {recent}, Source::ecbCross},
        {"84 days back",
         Currency::gbp(),
         Currency::usd(),
         daysBefore(84),
         {recent},
         Source::ecbCross},
        {"85 days back",
         Currency::gbp(),
         Currency::usd(),
         daysBefore(85),
         {history},
         Source::ecbCross},
        {"a week after the last feed day",
         Currency::usd(),
         Currency::eur(),
         day("2024-02-27"),
         {recent},
         Source::ecb},
        {"not in the feed",
         *Currency::fromCode("XOF"),
         Currency::eur(),
         today,
         {recent},
         std::nullopt},
        {"dirham, 3 days back",
         Currency::eur(),
         Currency::mad(),
         daysBefore(3),
         {page},
         Source::bam},
        {"dirham, 4 days back", Currency::eur(), Currency::mad(), daysBefore(4), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Banks banks;
        auto store = Store::inMemory();
        std::optional<Source> source;
        // An exception is recorded against its case and the loop goes on, so the remaining cases
        // still run.
        try {
            source =
                RateFetcher::ensure(*store, c.currency, c.base, c.wanted, today, now, *banks.gate);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
        EXPECT_EQ(banks.urls(), c.urls) << c.name;
        EXPECT_EQ(source, c.source) << c.name;
    }
}

TEST(MissingRate, a_known_rate_makes_no_request) {
    Banks banks;
    auto store = Store::inMemory();
    // The user's rate is dated three days before the day asked for and still counts as known.
    store->writer().write([](Connection& connection) {
        RateBook::setUserRate(Currency::usd(), Currency::eur(), day("2024-05-10"), "0,93",
                              connection, now);
    });
    // An empty result could also mean that nothing was found, so the check on requests below is
    // what shows that the stored rate was enough.
    EXPECT_EQ(RateFetcher::ensure(*store, Currency::usd(), Currency::eur(), day("2024-05-13"),
                                  today, now, *banks.gate),
              std::nullopt);
    EXPECT_TRUE(banks.requests.empty());
}

TEST(MissingRate, a_feed_without_the_week_is_reported_and_stores_nothing) {
    struct Case {
        const char* name;
        LocalDate wanted;
        bool maintenance;
    };
    // The history feed's error page, and a week the recent feed has no day of.
    const Case cases[] = {{"error page", daysBefore(200), true},
                          {"no day in the week", day("2024-04-20"), false}};
    for (const Case& c : cases) {
        Banks banks;
        if (c.maintenance) {
            banks.answers["/stats/eurofxref/eurofxref-hist.xml"].second =
                "<html>maintenance</html>";
        }
        auto store = Store::inMemory();
        try {
            RateFetcher::ensure(*store, Currency::usd(), Currency::eur(), c.wanted, today, now,
                                *banks.gate);
            // Reached only when ensure returns normally; without this line a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure, Failure::unreadable("www.ecb.europa.eu")) << c.name;
        }
        EXPECT_EQ(stored(*store).count, 0) << c.name;
    }
}

} // namespace rate_refresh_test
} // namespace rz
