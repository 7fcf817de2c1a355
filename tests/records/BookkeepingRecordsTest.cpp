// The records of periods, rules, exchange rates and events.
#include "MigratedStore.h"
#include "records/EventRecord.h"
#include "records/PeriodRecord.h"
#include "records/RateRecord.h"
#include "records/RuleRecord.h"

namespace rz {
namespace bookkeeping_records_test {

using record_test::at;
using record_test::day;
using record_test::expectRawTexts;

using BookkeepingRecordsTest = record_test::MigratedStore;

// The dates cover exactly 1 January to 31 March 2025, so tests can pick days just outside either
// end. The id p9 is also the one the SQL in the round-trip test looks up.
PeriodRecord quarter(PeriodRecord::Status status = PeriodRecord::Status::open) {
    return PeriodRecord::create("p9", "e1", PeriodRecord::Kind::quarter, day("2025-01-01"),
                                day("2025-03-31"), status, 0, 0);
}

TEST(PeriodContains, includes_both_ends_whatever_the_status) {
    // Each edge is tried together with the day beyond it: 2024-12-31 is out and 2025-01-01 is in,
    // 2025-03-31 is in and 2025-04-01 is out. 2026-02-15 has a month and day inside the quarter
    // but the wrong year, so a comparison that dropped the year would fail on it.
    const std::pair<const char*, bool> cases[] = {
        {"2024-12-31", false}, {"2025-01-01", true},  {"2025-02-15", true},
        {"2025-03-31", true},  {"2025-04-01", false}, {"2026-02-15", false},
    };
    // The whole table runs for both statuses, because closing a period must not change which dates
    // belong to it.
    for (const auto status : {PeriodRecord::Status::open, PeriodRecord::Status::closed}) {
        const PeriodRecord period = quarter(status);
        for (const auto& [date, contained] : cases) {
            EXPECT_EQ(period.contains(day(date)), contained) << date << " " << toRaw(status);
        }
    }
    // When both ends are the same day, the period holds that one day. An exclusive end would leave
    // it empty.
    PeriodRecord oneDay = quarter();
    oneDay.endDate = oneDay.startDate;
    EXPECT_TRUE(oneDay.contains(day("2025-01-01")));
    EXPECT_FALSE(oneDay.contains(day("2025-01-02")));
    EXPECT_FALSE(oneDay.contains(day("2024-12-31")));
}

TEST_F(BookkeepingRecordsTest, a_period_round_trips_and_a_closed_one_keeps_its_sequence) {
    const PeriodRecord created = quarter();
    EXPECT_FALSE(created.closedAt.has_value());
    EXPECT_FALSE(created.closedDocCount.has_value());
    EXPECT_FALSE(created.bundleId.has_value());

    PeriodRecord closed = created;
    closed.status = PeriodRecord::Status::closed;
    closed.closedAt = at(2025, 4, 5, 17, 0, 0);
    closed.closedDocCount = 12;
    closed.lastSeq = 12;
    // Both values carry the id p9. The query after this call finds 'closed' in the table, so the
    // changed value is the one left stored, and the steps below build on that row.
    expectRoundTrip(created, closed);
    EXPECT_EQ(valueOf("SELECT status FROM period WHERE id = 'p9'"), DatabaseValue("closed"));

    PeriodRecord supplement = closed;
    supplement.supplementSeq = 1;
    write([&](Connection& db) { Record::update(db, supplement); });
    // The argument only serves to find the row: fetch is given `closed` and returns the stored
    // supplement, which differs from it. Raising supplementSeq is thus accepted on a closed
    // period.
    EXPECT_EQ(fetch(closed), supplement);

    // Only lastSeq now differs from the stored row, going from 12 to 13, so the refusal can come
    // from nothing but that field.
    supplement.lastSeq = 13;
    EXPECT_EQ(refusal([&](Connection& db) { Record::update(db, supplement); }),
              "QX-LEDGER-CLOSED: this period is closed. Reopen it or book the document as a "
              "supplement.");

    // Raw texts must match in case, a month needs its leading zero, and a null in a required
    // column is an error, not a default.
    expectDecodingFailure(created, "kind", "Quarter");
    expectDecodingFailure(created, "status", "Open");
    expectDecodingFailure(created, "start_date", "2025-1-01");
    expectDecodingFailure(created, "end_date", DatabaseValue());
    expectDecodingFailure(created, "last_seq", DatabaseValue());
}

TEST_F(BookkeepingRecordsTest, a_rule_starts_enabled_and_unused_and_compares_every_field) {
    const RuleRecord rule = RuleRecord::create(
        "r1", "e1", "Train tickets", 10, R"([{"field":"vendor","op":"contains","value":"SNCF"}])",
        R"([{"action":"set_category","value":"c1"}])");
    // The call above passes neither a flag nor any hit data, so these three expectations pin the
    // defaults of a new rule.
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.hitCount, 0);
    EXPECT_FALSE(rule.lastHitAt.has_value());

    RuleRecord applied = rule;
    applied.hitCount = 1;
    // A hit count that differs by one makes two rules unequal. If equality ignored the field, the
    // round trip below could not notice that it was lost.
    EXPECT_NE(applied, rule);
    applied.lastHitAt = at(2025, 3, 2, 8, 0, 0);
    applied.enabled = false;
    expectRoundTrip(rule, applied);

    expectDecodingFailure(rule, "when_json", DatabaseValue());
    expectDecodingFailure(rule, "enabled", "yes");
}

TEST_F(BookkeepingRecordsTest, a_rate_is_replaced_on_its_key_and_becomes_an_exchange_rate) {
    RateRecord rate{Currency::eur(), Currency::mad(),           day("2025-03-03"),
                    "10.8712",       ExchangeRate::Source::bam, at(2025, 3, 3, 16, 0, 0)};
    write([&](Connection& db) { Record::insert(db, rate); });
    EXPECT_EQ(fetch(rate), rate);

    RateRecord later = rate;
    // The copy differs from the stored rate only in its rate and fetch time and still collides
    // with it, so neither of these is part of the key.
    later.rate = "10.9";
    later.fetchedAt = at(2025, 3, 3, 17, 0, 0);
    EXPECT_FALSE(refusal([&](Connection& db) { Record::insert(db, later); }).empty());
    // With replace, the new row takes the place of the old one. The table then holds exactly one
    // rate, which shows that no second row was added beside the first.
    write([&](Connection& db) { Record::insert(db, later, OnConflict::replace); });
    EXPECT_EQ(read([](Connection& db) { return Record::fetchAll<RateRecord>(db); }),
              std::vector{later});

    const auto exchangeRate = later.exchangeRate();
    ASSERT_TRUE(exchangeRate.has_value());
    EXPECT_EQ(exchangeRate->from, Currency::eur());
    EXPECT_EQ(exchangeRate->to, Currency::mad());
    EXPECT_EQ(exchangeRate->valueText(), "10.9");
    EXPECT_EQ(exchangeRate->date, day("2025-03-03"));
    EXPECT_EQ(exchangeRate->source, ExchangeRate::Source::bam);
    // The rate is kept as text and parsed only on conversion. Zero, a negative number, a word and
    // an empty text each give an empty result instead of an exception, so callers have to test it.
    for (const char* text : {"0", "-1.5", "ten", ""}) {
        later.rate = text;
        EXPECT_FALSE(later.exchangeRate().has_value()) << text;
    }

    // A currency code is read in either case, so "mad" gives MAD, whereas the source is matched
    // exactly and "BAM" is refused.
    EXPECT_EQ(readWithColumnValue(rate, "quote", "mad")->quote, Currency::mad());
    expectDecodingFailure(rate, "source", "BAM");
    expectDecodingFailure(rate, "base", "EURO");
    expectDecodingFailure(rate, "date", "03/03/2025");
}

TEST_F(BookkeepingRecordsTest, every_event_kind_is_written_and_read_as_its_raw_text) {
    using Kind = EventRecord::Kind;
    int n = 0;
    write([&](Connection& db) {
        for (const Kind kind : allCases<Kind>()) {
            // The same counter makes the id and the minute. Braces evaluate their items from left
            // to right, so the increment happens before the time is built: the first event is ev1
            // at 09:01, the second ev2 at 09:02.
            Record::insert(db, EventRecord{"ev" + std::to_string(++n), "e1", "d1",
                                           at(2025, 3, 1, 9, n, 0), kind, "Something happened",
                                           std::nullopt});
        }
    });
    // Sorting by time restores the order of insertion, which is the order of allCases, so the loop
    // below can compare the two lists index by index.
    const auto events =
        read([](Connection& db) { return Record::fetchAll<EventRecord>(db, {.orderBy = "at"}); });
    ASSERT_EQ(events.size(), allCases<Kind>().size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, allCases<Kind>()[i]);
        // Reading an event back does not show what text was stored, since a writer and a reader
        // with the same mistake would still agree. The column is therefore queried directly as
        // well.
        EXPECT_EQ(valueOf("SELECT kind FROM event WHERE id = ?", {events[i].id}),
                  DatabaseValue(toRaw(events[i].kind)));
    }
}

TEST_F(BookkeepingRecordsTest, events_are_never_changed_or_deleted) {
    const EventRecord event{"ev1",
                            "e1",
                            std::nullopt,
                            at(2025, 3, 1, 9, 30, 0),
                            EventRecord::Kind::periodClosed,
                            "January closed",
                            R"({"period":"p2"})"};
    write([&](Connection& db) { Record::insert(db, event); });
    EXPECT_EQ(fetch(event), event);

    EventRecord changed = event;
    changed.summary = "Rewritten";
    // An update and a deletion are refused with different messages, and the fetch after both shows
    // that the row kept its first summary.
    EXPECT_EQ(refusal([&](Connection& db) { Record::update(db, changed); }),
              "QX-EVENT-APPEND-ONLY: events are never changed.");
    EXPECT_EQ(refusal([&](Connection& db) { Record::deleteRecord(db, event); }),
              "QX-EVENT-APPEND-ONLY: events are never deleted.");
    EXPECT_EQ(fetch(event), event);

    // This is the name of the enumerator, not its stored text, which is "handed_off".
    expectDecodingFailure(event, "kind", "handedOff");
    expectDecodingFailure(event, "at", DatabaseValue());
}

TEST(BookkeepingRecordEnumerations, have_their_raw_texts_in_order) {
    using Kind = PeriodRecord::Kind;
    using Status = PeriodRecord::Status;
    // These texts are what the columns hold, and an unknown text fails to decode. Changing one
    // here and in the record would make rows already written unreadable.
    expectRawTexts<Kind>({{Kind::month, "month"},
                          {Kind::quarter, "quarter"},
                          {Kind::year, "year"},
                          {Kind::custom, "custom"}});
    expectRawTexts<Status>({{Status::open, "open"}, {Status::closed, "closed"}});

    using Event = EventRecord::Kind;
    // The texts use underscores where the enumerators use capitals. signed_ ends in an underscore
    // because `signed` is a C++ keyword, and its text is plain "signed". Note that restored and
    // restoredStore are separate kinds with separate texts.
    expectRawTexts<Event>({
        {Event::ingested, "ingested"},
        {Event::extracted, "extracted"},
        {Event::approved, "approved"},
        {Event::edited, "edited"},
        {Event::rejected, "rejected"},
        {Event::voided, "voided"},
        {Event::exported, "exported"},
        {Event::handedOff, "handed_off"},
        {Event::signed_, "signed"},
        {Event::periodClosed, "period_closed"},
        {Event::periodReopened, "period_reopened"},
        {Event::sourceSynced, "source_synced"},
        {Event::sourceRemoved, "source_removed"},
        {Event::movedEntity, "moved_entity"},
        {Event::annotated, "annotated"},
        {Event::deleted, "deleted"},
        {Event::restored, "restored"},
        {Event::storeLocked, "store_locked"},
        {Event::verified, "verified"},
        {Event::backedUp, "backed_up"},
        {Event::restoredStore, "restored_store"},
        {Event::storeMoved, "store_moved"},
    });
    // An unknown text gives an empty result here, while the same text in a column makes decoding
    // the record fail.
    EXPECT_FALSE(fromRaw<Event>("handedOff").has_value());
    EXPECT_FALSE(fromRaw<Kind>("Month").has_value());
}

} // namespace bookkeeping_records_test
} // namespace rz
