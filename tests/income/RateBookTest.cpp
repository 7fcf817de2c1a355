/*
 * Exercises how exchange rates are stored, typed in and looked up, mostly against small ledgers
 * built for one case. Rows enter as raw records through store(), or through the rate book's own
 * insert() and setUserRate(), and come back through rate(), nearest(), userRates() or plain SQL.
 * The lookup settles the day first and the source second, while the nearest search serves as a
 * hint and also looks at later days and the reversed pair. The last test hands the lookup to a
 * Ledger, so approving a document must follow the same rule.
 */
#include "income/RateBook.h"

#include "ledger/LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace rate_book_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Source = ExchangeRate::Source;

Currency usd() {
    return Currency::usd();
}

// One stored rate without its currency pair, which store() gets separately. The value stays text,
// so a case can hold something like "0,93" that a parsed rate could not carry.
struct Row {
    std::string date;
    std::string value;
    Source source;
};

// Writes the records directly instead of going through RateBook::insert, so a case can seed
// damaged values and choose which row is stored first. The rows share one write and the same
// timestamp.
void store(Books& books, Currency from, Currency to, const std::vector<Row>& rows) {
    books.write([&](Connection& connection) {
        for (const auto& row : rows) {
            Record::insert(connection,
                           RateRecord{from, to, day(row.date), row.value, row.source, now()});
        }
    });
}

TEST(RateBook, sources_are_preferred_by_the_business_currency) {
    // Source::document stands in neither list. A lookup that uses these lists can therefore never
    // return a document's own rate, and Source::user comes last, so a typed rate serves only where
    // its day has no published one.
    EXPECT_EQ(RateBook::preferredSources(Currency::mad()),
              (std::vector{Source::bam, Source::ecbCross, Source::ecb, Source::user}));
    for (const auto& other : {Currency::eur(), Currency::usd(), Currency::gbp()}) {
        EXPECT_EQ(RateBook::preferredSources(other),
                  (std::vector{Source::ecb, Source::ecbCross, Source::bam, Source::user}))
            << other.code();
    }
}

// USD to EUR (or to MAD where the business currency is MAD) as stored rows,
// the day asked for, and what the lookup returns: the row's value, day and
// source, or nothing.
TEST(RateBook, a_day_takes_the_newest_known_day_within_seven_days_then_the_preferred_source) {
    // The lookup fixes on one day and then on one source, and does not fall back from either
    // choice. With a document's own rate on 6 March and an ECB rate on 4 March, the 6th is taken
    // as the newest day, holds no preferred source, and the answer is nothing. In the same way an
    // ECB value of "0" is not replaced by the cross rate of that day. The window counts whole
    // days: 1 March serves 8 March (7 days) but not 9 March (8 days).
    const struct {
        const char* name;
        Currency businessCurrency;
        std::vector<Row> rows;
        std::string asked;
        std::optional<Row> expected;
    } cases[] = {
        {"a rate seven days old still serves",
         Currency::eur(),
         {{"2024-03-01", "0.92", Source::ecb}},
         "2024-03-08",
         Row{"2024-03-01", "0.92", Source::ecb}},
        {"eight days old is too old",
         Currency::eur(),
         {{"2024-03-01", "0.92", Source::ecb}},
         "2024-03-09",
         std::nullopt},
        {"a rate dated after the day is never used",
         Currency::eur(),
         {{"2024-03-01", "0.92", Source::ecb}},
         "2024-02-29",
         std::nullopt},
        {"the day itself",
         Currency::eur(),
         {{"2024-03-01", "0.92", Source::ecb}, {"2024-03-04", "0.93", Source::ecb}},
         "2024-03-04",
         Row{"2024-03-04", "0.93", Source::ecb}},
        {"a published rate before a typed one on the same day",
         Currency::eur(),
         {{"2024-03-04", "0.8", Source::user}, {"2024-03-04", "0.93", Source::ecb}},
         "2024-03-06",
         Row{"2024-03-04", "0.93", Source::ecb}},
        {"the newest day wins before the source",
         Currency::eur(),
         {{"2024-03-05", "0.8", Source::user}, {"2024-03-04", "0.93", Source::ecb}},
         "2024-03-05",
         Row{"2024-03-05", "0.8", Source::user}},
        {"dirham books prefer the dirham bank",
         Currency::mad(),
         {{"2024-03-04", "10.1", Source::ecbCross}, {"2024-03-04", "10.2", Source::bam}},
         "2024-03-04",
         Row{"2024-03-04", "10.2", Source::bam}},
        {"other books prefer the euro cross rate",
         Currency::eur(),
         {{"2024-03-04", "10.1", Source::ecbCross}, {"2024-03-04", "10.2", Source::bam}},
         "2024-03-04",
         Row{"2024-03-04", "10.1", Source::ecbCross}},
        {"a newest day with a document's own rate only gives nothing",
         Currency::eur(),
         {{"2024-03-06", "0.99", Source::document}, {"2024-03-04", "0.93", Source::ecb}},
         "2024-03-06",
         std::nullopt},
        {"a damaged preferred value gives nothing, not the next source",
         Currency::eur(),
         {{"2024-03-04", "0", Source::ecb}, {"2024-03-04", "0.93", Source::ecbCross}},
         "2024-03-04",
         std::nullopt},
        {"a value that is no number gives nothing",
         Currency::eur(),
         {{"2024-03-04", "0,93", Source::ecb}},
         "2024-03-04",
         std::nullopt},
        {"no rows", Currency::eur(), {}, "2024-03-04", std::nullopt},
    };
    for (const auto& c : cases) {
        Books books(c.businessCurrency);
        store(books, usd(), c.businessCurrency, c.rows);
        // Rows of other pairs never answer.
        store(books, c.businessCurrency, usd(), {{c.asked, "7", Source::ecb}});
        // This row and the reversed one above lie on the asked day itself, at least as near as any
        // row of the case. A lookup that matched just one currency, or ignored the direction,
        // would answer from a 7 even in the cases that expect nothing.
        store(books, Currency::gbp(), c.businessCurrency, {{c.asked, "7", Source::ecb}});
        const auto found = books.read([&](Connection& connection) {
            const auto preferring = RateBook::preferredSources(c.businessCurrency);
            return RateBook::rate(usd(), c.businessCurrency, day(c.asked), preferring, connection);
        });
        if (!c.expected) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        // The assertion ends the test on a miss, so the dereference below never touches an empty
        // optional.
        ASSERT_TRUE(found) << c.name;
        // The expected rate is parsed from the case's text, so two rates are compared rather than
        // two spellings.
        EXPECT_EQ(*found, *ExchangeRate::fromText(usd(), c.businessCurrency, c.expected->value,
                                                  day(c.expected->date), c.expected->source))
            << c.name;
    }
}

TEST(RateBook, a_long_history_gives_its_newest_day_and_an_empty_preference_nothing) {
    Books books;
    std::vector<Row> rows;
    for (int i = 1; i <= 40; ++i) {
        // Stepping by day number carries over the end of the month: i = 30 gives 31 January, i =
        // 31 gives 1 February and i = 40 gives 10 February, the newest row.
        const auto date = LocalDate::fromDayNumber(day("2024-01-01").dayNumber() + i);
        rows.push_back({date.iso(), "0.9", Source::ecb});
    }
    store(books, usd(), Currency::eur(), rows);
    const auto [withoutPreference, found] = books.read([&](Connection& connection) {
        // 9 February has an ECB row of its own, so the first result can be empty only because no
        // source was named. The second asks for 15 February, five days after the newest row and
        // within the window, and has to pick 10 February out of 40 days.
        return std::pair{RateBook::rate(usd(), Currency::eur(), day("2024-02-09"), {}, connection),
                         RateBook::rate(usd(), Currency::eur(), day("2024-02-15"),
                                        RateBook::preferredSources(Currency::eur()), connection)};
    });
    EXPECT_FALSE(withoutPreference);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->date, day("2024-02-10"));
}

TEST(RateBook, storing_replaces_the_row_of_the_same_pair_day_and_source_only) {
    Books books;
    // Dereferences the parsed rate without a check, so the values passed in must be readable
    // positive numbers.
    const auto rate = [](const char* value, Source source, const char* date = "2024-03-04") {
        return *ExchangeRate::fromText(usd(), Currency::eur(), value, day(date), source);
    };
    books.write([&](Connection& connection) {
        const ExchangeRate first[] = {rate("0.9", Source::ecb), rate("0.8", Source::user)};
        RateBook::insert(first, now(), connection);
        // The first rate meets the stored ECB row of 4 March and replaces it, and the second opens
        // a new day. The typed 0.8 of 4 March has another source and must stay as it was.
        const ExchangeRate second[] = {rate("0.91", Source::ecb),
                                       rate("0.7", Source::ecb, "2024-03-05")};
        RateBook::insert(second, now(60), connection);
        // An empty list is allowed and writes nothing: now(120) appears in no row below.
        RateBook::insert({}, now(120), connection);
    });
    const auto rows = books.read([](Connection& connection) {
        return Record::fetchAll<RateRecord>(connection, {.orderBy = "date, source"});
    });
    // A replaced row takes the time of the later call along with its value, so 0.91 carries
    // now(60) while the untouched typed row keeps now(). Sorting by source as well as date fixes
    // the order of the two rows of 4 March.
    EXPECT_EQ(rows, (std::vector<RateRecord>{
                        {usd(), Currency::eur(), day("2024-03-04"), "0.91", Source::ecb, now(60)},
                        {usd(), Currency::eur(), day("2024-03-04"), "0.8", Source::user, now()},
                        {usd(), Currency::eur(), day("2024-03-05"), "0.7", Source::ecb, now(60)},
                    }));
}

TEST(RateBook, a_failing_insert_stops_the_list) {
    Books books;
    // The trigger refuses only the second of the three rates, so one good row comes before the
    // failure and one after it.
    books.sql("CREATE TRIGGER no_bam BEFORE INSERT ON rate WHEN new.source = 'bam' "
              "BEGIN SELECT RAISE(ABORT, 'no bam'); END");
    const ExchangeRate rates[] = {
        *ExchangeRate::fromText(usd(), Currency::eur(), "0.9", day("2024-03-04"), Source::ecb),
        *ExchangeRate::fromText(usd(), Currency::eur(), "0.9", day("2024-03-04"), Source::bam),
        *ExchangeRate::fromText(usd(), Currency::eur(), "0.9", day("2024-03-05"), Source::ecb),
    };
    EXPECT_THROW(
        books.write([&](Connection& connection) { RateBook::insert(rates, now(), connection); }),
        DatabaseError);
    // RAISE(ABORT) undoes just the statement that failed. The count of 0 shows that the first rate
    // does not survive either once the exception has left write().
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM rate"), 0);
}

TEST(RateBook, typed_rates_are_read_with_comma_or_point_and_spaces_dropped) {
    // A comma is read as the decimal point and plain spaces are dropped, so "1 000,25" becomes
    // "1000.25". Text with both marks, such as "1,000.5", is refused instead of being guessed at.
    // A no-break space and a tab are not dropped, so they spoil the number. Zero, negative and
    // empty input is refused too.
    const struct {
        const char* typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"10,5", "10.5"},          {"1 000,25", "1000.25"},
        {"0.9234", "0.9234"},      {" 2 ", "2"},
        {"abc", std::nullopt},     {"0", std::nullopt},
        {"-3", std::nullopt},      {"", std::nullopt},
        {"1,000.5", std::nullopt}, {"1\u00A0000", std::nullopt},
        {"1\t0", std::nullopt},
    };
    for (const auto& c : cases) {
        // A ledger per case keeps the rows of earlier cases out of the comparison of the whole
        // table.
        Books books;
        const auto typed = books.write([&](Connection& connection) {
            return RateBook::setUserRate(usd(), Currency::eur(), day("2024-03-04"), c.typed,
                                         connection, now(5));
        });
        const auto rows = books.read(
            [](Connection& connection) { return Record::fetchAll<RateRecord>(connection); });
        // Refused text must do two things: return nothing and leave the table empty. Checking the
        // return value alone would miss a row written before the refusal.
        if (!c.stored) {
            EXPECT_FALSE(typed) << c.typed;
            EXPECT_TRUE(rows.empty()) << c.typed;
            continue;
        }
        ASSERT_TRUE(typed) << c.typed;
        EXPECT_EQ(typed->valueText(), *c.stored);
        EXPECT_EQ(typed->source, Source::user);
        // The stored text is the cleaned form, not what was typed, and the row carries the time
        // passed to setUserRate.
        EXPECT_EQ(rows, (std::vector<RateRecord>{{usd(), Currency::eur(), day("2024-03-04"),
                                                  *c.stored, Source::user, now(5)}}))
            << c.typed;
    }
}

TEST(RateBook, a_typed_rate_replaces_a_typed_one_and_never_a_published_one) {
    Books books;
    store(books, usd(), Currency::eur(), {{"2024-03-04", "0.9", Source::ecb}});
    books.write([&](Connection& connection) {
        // The second call finds the typed 0.5 of the same day and replaces it. The ECB row differs
        // in its source, so the day ends with two rows.
        RateBook::setUserRate(usd(), Currency::eur(), day("2024-03-04"), "0,5", connection, now());
        RateBook::setUserRate(usd(), Currency::eur(), day("2024-03-04"), "0,6", connection, now(1));
    });
    // Sorting in the inner query is what puts ecb before user in the joined text.
    EXPECT_EQ(books.value<std::string>("SELECT group_concat(source || '=' || rate, ' ') FROM "
                                       "(SELECT * FROM rate ORDER BY source)"),
              "ecb=0.9 user=0.6");
}

TEST(RateBook, the_nearest_rate_is_the_closest_day_either_side_and_the_first_of_a_tie) {
    // Distances are counted from 5 March in both directions. 9 March and 1 March are both 4 days
    // away, so the row stored first wins, while 8 March at 3 days beats 1 March. Without a
    // preference list a document's own rate may answer, which rate() would not allow with the
    // preferred sources. A damaged row on the nearest day gives nothing instead of passing the
    // search on to the row 33 days away.
    const struct {
        const char* name;
        std::vector<Row> rows;
        std::optional<std::string> expectedDate;
    } cases[] = {
        {"a tie keeps the row stored first",
         {{"2024-03-09", "0.99", Source::ecb}, {"2024-03-01", "0.91", Source::ecb}},
         "2024-03-09"},
        {"distance 3 beats 4",
         {{"2024-03-01", "0.91", Source::ecb}, {"2024-03-08", "0.98", Source::document}},
         "2024-03-08"},
        {"any source, typed ones included",
         {{"2024-02-01", "0.91", Source::ecb}, {"2024-03-06", "0.5", Source::user}},
         "2024-03-06"},
        {"a damaged nearest row gives nothing",
         {{"2024-02-01", "0.91", Source::ecb}, {"2024-03-05", "zero", Source::ecb}},
         std::nullopt},
        {"no rows", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Books books;
        store(books, usd(), Currency::eur(), c.rows);
        const auto found = books.read([&](Connection& connection) {
            return RateBook::nearest(usd(), Currency::eur(), day("2024-03-05"), connection);
        });
        if (!c.expectedDate) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->date, day(*c.expectedDate)) << c.name;
        EXPECT_EQ(found->from, usd());
        EXPECT_EQ(found->to, Currency::eur());
    }

    // Two sources on the nearest day: the one a conversion takes, whatever
    // was stored first.
    for (const Currency base : {Currency::eur(), Currency::mad()}) {
        Books books;
        store(books, usd(), base,
              {{"2024-03-05", "10.8498", Source::ecbCross}, {"2024-03-05", "10.8511", Source::bam}});
        const auto preferring = RateBook::preferredSources(base);
        const auto hint = books.read([&](Connection& connection) {
            return RateBook::nearest(usd(), base, day("2024-03-05"), connection, preferring);
        });
        const auto converting = books.read([&](Connection& connection) {
            return RateBook::rate(usd(), base, day("2024-03-05"), preferring, connection);
        });
        ASSERT_TRUE(hint && converting) << base.code();
        // The hint is checked against what rate() returns rather than against a fixed value, so a
        // change to the preference of one has to reach the other.
        EXPECT_EQ(hint->source, converting->source) << base.code();
        EXPECT_EQ(hint->valueText(), converting->valueText()) << base.code();
    }
}

// The hint the rate sheet proposes reads as units of the business's currency
// for one of the document's, whichever way round the rate was stored.
TEST(RateBook, the_nearest_rate_reads_from_the_documents_currency_to_the_base_either_way_stored) {
    const auto mad = Currency::mad();
    const auto eur = Currency::eur();
    // A rate stored the other way round is inverted and rounded to twelve significant digits: 1 /
    // 10.9 = 0.09174311926605… becomes 0.0917431192661, and 1 / 9.766 becomes 0.102396067991. A
    // pair sharing just one currency with the one asked for gives nothing.
    const struct {
        const char* name;
        Currency storedFrom, storedTo;
        const char* stored;
        Currency from, to;
        std::optional<std::string> expected;
    } cases[] = {
        {"stored as asked", mad, eur, "0.0917", mad, eur, "0.0917"},
        {"stored the other way round", eur, mad, "10.9", mad, eur, "0.0917431192661"},
        {"a dirham business's dollar, asked from the dollar", usd(), mad, "9.766", usd(), mad,
         "9.766"},
        {"the same rate asked from the dirham", usd(), mad, "9.766", mad, usd(), "0.102396067991"},
        {"no rate of the pair either way", usd(), eur, "0.9", mad, eur, std::nullopt},
    };
    for (const auto& c : cases) {
        Books books;
        store(books, c.storedFrom, c.storedTo, {{"2024-03-04", c.stored, Source::user}});
        const auto found = books.read([&](Connection& connection) {
            return RateBook::nearest(c.from, c.to, day("2024-03-05"), connection);
        });
        // Comparing presence covers hits and misses alike, and a mismatch stops the test before
        // either optional is read.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            // An inverted rate carries the currencies as asked, not as stored, but keeps the day
            // of the stored row.
            EXPECT_EQ(found->from, c.from) << c.name;
            EXPECT_EQ(found->to, c.to) << c.name;
            EXPECT_EQ(found->valueText(), *c.expected) << c.name;
            EXPECT_EQ(found->date, day("2024-03-04")) << c.name;
        }
    }
    // Both ways stored for one day: the pair as asked wins.
    Books books;
    // The reversed row goes in first, so winning by order of storing would show. Its inverse would
    // read 0.0917…, which 0.09 tells apart.
    store(books, eur, mad, {{"2024-03-05", "10.9", Source::user}});
    store(books, mad, eur, {{"2024-03-05", "0.09", Source::user}});
    const auto found = books.read([&](Connection& connection) {
        return RateBook::nearest(mad, eur, day("2024-03-05"), connection);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->valueText(), "0.09");
}

TEST(RateBook, typed_rates_are_listed_newest_first) {
    Books books;
    EXPECT_TRUE(
        books.read([](Connection& connection) { return RateBook::userRates(connection); }).empty());
    // The ECB row has the newest day of all and still must not be listed, since its source is not
    // the user.
    store(books, usd(), Currency::eur(),
          {{"2024-03-01", "0.9", Source::user},
           {"2024-03-09", "0.95", Source::user},
           {"2024-03-10", "0.96", Source::ecb}});
    // The list spans currency pairs: this pound rate of 5 March belongs between the two dollar
    // rates of 9 and 1 March.
    store(books, Currency::gbp(), Currency::eur(), {{"2024-03-05", "1.1", Source::user}});
    const auto typed =
        books.read([](Connection& connection) { return RateBook::userRates(connection); });
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[0].date, day("2024-03-09"));
    EXPECT_EQ(typed[1].date, day("2024-03-05"));
    EXPECT_EQ(typed[1].base, Currency::gbp());
    EXPECT_EQ(typed[2].date, day("2024-03-01"));
}

// The ledger converts with the rate book's rule: a newer day that has only a
// document's own rate keeps an older published rate from being used.
TEST(RateBook, approval_converts_with_the_rate_books_lookup) {
    Books books;
    // For a receipt of 15 October, the 14th is the newest known day but holds only a document's
    // own rate. The ECB rate of the 13th lies within seven days and is still not used.
    store(books, usd(), Currency::eur(),
          {{"2026-10-13", "0.5", Source::ecb}, {"2026-10-14", "0.9", Source::document}});
    const auto id = books.receipt("2026-10-15", 1000, usd());
    Ledger ledger(books.store(), RateBook::lookup());
    const auto error = ledger_books::ledgerErrorOf([&] {
        ledger.approve(id, DocumentRecord::ApprovedBy::user, {}, day("2026-11-02"), now());
    });
    // The error names the day of the document, not the day of the row that blocked the lookup.
    EXPECT_EQ(error, LedgerError::rateMissing("USD", day("2026-10-15")));

    // A typed rate on the 14th gives that day a usable source. The same receipt can now be
    // approved, so the failed attempt left it open, and 1000 × 0.8 gives 800.
    store(books, usd(), Currency::eur(), {{"2026-10-14", "0.8", Source::user}});
    ledger.approve(id, DocumentRecord::ApprovedBy::user, {}, day("2026-11-02"), now());
    const auto document = books.document(id);
    EXPECT_EQ(document.totalBaseMinor, 800);
    EXPECT_EQ(document.rateSource, Source::user);
    EXPECT_EQ(document.rateDate, day("2026-10-14"));
}

} // namespace rate_book_test
} // namespace rz
