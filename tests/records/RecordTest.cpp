// The record contract, shown on two test-only record types. `NoteRecord` is
// the pattern every record type follows: a plain struct with its fields in
// table order, the table name, the columns (each named from its field by
// RZ_COLUMN) and the primary key; its enumeration has `toRaw`, a `fromRaw`
// specialisation and `allCases`.
#include "records/Record.h"

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/LocalDate.h"
#include "records/Database.h"
#include "records/DatabaseTimestamp.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <span>
#include <sqlite3.h>

namespace rz {

namespace record_protocol_test {

// Its fields cover the conversions under test: text, flag, integer, real, blob, instant, date,
// currency and enumeration, with some of them optional. It stays an aggregate so that note() can
// fill it with designated initialisers, which must follow the declaration order.
struct NoteRecord {
    enum class Mood { calm, busy };

    std::string id;
    std::string title;
    bool pinned;
    std::int64_t position;
    std::optional<double> widthPt;
    std::optional<Blob> thumbnail;
    Instant createdAt;
    std::optional<LocalDate> dueDate;
    Currency currency;
    Mood mood;
    std::optional<std::string> fingerprintSha256;
    std::optional<Instant> reviewedAt;

    // Compares all fields, so a single EXPECT_EQ on a fetched record notices a change in any
    // column.
    bool operator==(const NoteRecord&) const = default;

    static constexpr std::string_view databaseTableName = "note";
    // The positions matter to the static_asserts further down, which expect widthPt at index 4 and
    // fingerprintSha256 at index 10. Inserting a column before them means adjusting those numbers.
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(NoteRecord, id),
                          RZ_COLUMN(NoteRecord, title),
                          RZ_COLUMN(NoteRecord, pinned),
                          RZ_COLUMN(NoteRecord, position),
                          RZ_COLUMN(NoteRecord, widthPt),
                          RZ_COLUMN(NoteRecord, thumbnail),
                          RZ_COLUMN(NoteRecord, createdAt),
                          RZ_COLUMN(NoteRecord, dueDate),
                          RZ_COLUMN(NoteRecord, currency),
                          RZ_COLUMN(NoteRecord, mood),
                          RZ_COLUMN(NoteRecord, fingerprintSha256),
                          RZ_COLUMN(NoteRecord, reviewedAt)};
    }
    // A key of one column, so fetchOne and deleteByKey take one value, such as {"n1"}; a list of
    // two is refused with a DatabaseError.
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(NoteRecord, id)}; }
};

// Lives in the namespace of the record so that argument-dependent lookup finds it from fromRaw,
// which is defined outside that namespace.
std::string_view toRaw(NoteRecord::Mood mood) {
    switch (mood) {
    case NoteRecord::Mood::calm:
        return "calm";
    case NoteRecord::Mood::busy:
        return "busy";
    }
    // Reached only by a value that is none of the enumerators. Leaving out a default case lets
    // compilers warn when a new mood is not handled.
    return {};
}

} // namespace record_protocol_test

// A specialisation has to be declared in a namespace that encloses its primary template, so the
// test namespace is closed for it and opened again afterwards.
template <>
std::optional<record_protocol_test::NoteRecord::Mood>
fromRaw<record_protocol_test::NoteRecord::Mood>(std::string_view raw) {
    // Searches through toRaw, so both directions share one set of spellings. The match is exact:
    // "busy" gives Mood::busy while "Busy" gives nothing, which a fetch reports as a decoding
    // failure. A new mood must be added to this list as well as to the enumeration.
    for (const auto mood : {record_protocol_test::NoteRecord::Mood::calm,
                            record_protocol_test::NoteRecord::Mood::busy}) {
        if (toRaw(mood) == raw) {
            return mood;
        }
    }
    return std::nullopt;
}

namespace record_protocol_test {

// A table without a declared primary key, identified by a unique key: the
// record names that key as its primary key.
struct QuoteRecord {
    Currency base;
    Currency quote;
    LocalDate date;
    // Kept as text so that the digits written, such as 10.87, come back unchanged instead of
    // passing through a binary floating-point number.
    std::string rate;
    ExchangeRate::Source source;
    std::optional<Instant> fetchedAt;

    bool operator==(const QuoteRecord&) const = default;

    static constexpr std::string_view databaseTableName = "quote";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(QuoteRecord, base),   RZ_COLUMN(QuoteRecord, quote),
                          RZ_COLUMN(QuoteRecord, date),   RZ_COLUMN(QuoteRecord, rate),
                          RZ_COLUMN(QuoteRecord, source), RZ_COLUMN(QuoteRecord, fetchedAt)};
    }
    // The same four columns as the table's UNIQUE constraint. rate and fetchedAt stay out of it,
    // so a newer rate for the same pair, date and source addresses the existing row.
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(QuoteRecord, base), RZ_COLUMN(QuoteRecord, quote),
                          RZ_COLUMN(QuoteRecord, date), RZ_COLUMN(QuoteRecord, source)};
    }
};

// A table with a unique key besides its primary key.
struct TagRecord {
    // Has no equality operator, so its test reads the table with plain SQL instead of comparing
    // records.
    std::string id;
    std::string name;
    static constexpr std::string_view databaseTableName = "tag";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(TagRecord, id), RZ_COLUMN(TagRecord, name)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(TagRecord, id)}; }
};

using namespace std::chrono;

// Builds a UTC instant, as sys_days carries no time zone. The type is written std::chrono::year
// because the parameter called year hides the name that the using directive brings in.
Instant at(int year, unsigned month, unsigned day, int hour, int minute, int second,
           int millisecond = 0) {
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) +
           seconds(second) + milliseconds(millisecond);
}

// The result is dereferenced without a check, so iso must be text that fromIso accepts, such as
// 2025-04-30.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// The test tables leave out NOT NULL and checks on purpose, so that rows
// holding values outside their fields' types can be written.
constexpr const char* schema = R"sql(
    CREATE TABLE note (
        id TEXT PRIMARY KEY, title TEXT, pinned INTEGER DEFAULT 0, position INTEGER,
        width_pt REAL, thumbnail BLOB, created_at TEXT, due_date TEXT, currency TEXT,
        mood TEXT, fingerprint_sha256 TEXT, reviewed_at TEXT,
        bbox_json TEXT DEFAULT '[]');
    CREATE TABLE quote (
        base TEXT NOT NULL, quote TEXT NOT NULL, date TEXT NOT NULL, rate TEXT NOT NULL,
        source TEXT NOT NULL CHECK (source IN ('ecb', 'ecb-cross', 'bam', 'user', 'document')),
        fetched_at TEXT, comment TEXT,
        UNIQUE (base, quote, date, source));
    CREATE TRIGGER quote_never_deleted BEFORE DELETE ON quote
        BEGIN SELECT RAISE(ABORT, 'quotes are never deleted'); END;
)sql";

class RecordTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and with it a new in-memory database, so rows never carry over
    // between tests.
    RecordTest() : database_(DatabaseConfiguration{.path = ":memory:"}) {
        database_.writeWithoutTransaction([](Connection& db) { db.execute(schema); });
    }

    // The values are picked so that a wrong conversion shows: a thumbnail that starts with a zero
    // byte, a width with a fraction, and two absent optionals. createdAt falls on a whole second,
    // so a note that was stored and fetched equals the one passed in.
    static NoteRecord note(std::string id) {
        return NoteRecord{.id = std::move(id),
                          .title = "Quarterly VAT",
                          .pinned = true,
                          .position = 3,
                          .widthPt = 595.5,
                          .thumbnail = Blob{0x00, 0xff, 0x10},
                          .createdAt = at(2025, 3, 1, 9, 30, 0),
                          .dueDate = day("2025-04-30"),
                          .currency = Currency::eur(),
                          .mood = NoteRecord::Mood::busy,
                          .fingerprintSha256 = std::nullopt,
                          .reviewedAt = std::nullopt};
    }

    // Returns what the body returns. An exception from the body reaches the caller, which the
    // collision test relies on.
    template <class Body>
    auto write(Body body) {
        return database_.write(body);
    }

    Database database_;
};

TEST(RecordColumnNames, follow_the_field_names_mechanically) {
    // A capital starts a new word and digits stay attached to the letters before them:
    // fingerprintSha256 becomes fingerprint_sha256, not fingerprint_sha_256. Names without
    // capitals pass unchanged.
    const std::array<std::pair<const char*, const char*>, 7> cases{{
        {"documentId", "document_id"},
        {"fiscalYearStartMonth", "fiscal_year_start_month"},
        {"fingerprintSha256", "fingerprint_sha256"},
        {"widthPt", "width_pt"},
        {"sha256", "sha256"},
        {"docmdp", "docmdp"},
        {"reviewReasonsJson", "review_reasons_json"},
    }};
    for (const auto& [field, column] : cases) {
        EXPECT_EQ(columnNameOf(field), column) << field;
    }
    // Proves that the column names are already worked out at compile time.
    static_assert(std::get<4>(NoteRecord::databaseColumns()).name == "width_pt");
    static_assert(std::get<10>(NoteRecord::databaseColumns()).name == "fingerprint_sha256");
}

TEST_F(RecordTest, a_record_reads_back_equal_with_its_timestamp_truncated_to_the_second) {
    NoteRecord written = note("n1");
    // Truncation and rounding differ here: 09:30:00.750 must become 09:30:00, not 09:30:01, and
    // 23:59:59.999 must stay on 2 March instead of moving to midnight of the next day.
    written.createdAt = at(2025, 3, 1, 9, 30, 0, 750);
    written.reviewedAt = at(2025, 3, 2, 23, 59, 59, 999);
    write([&](Connection& db) { Record::insert(db, written); });

    const auto read =
        database_.read([](Connection& db) { return Record::fetchOne<NoteRecord>(db, {"n1"}); });
    NoteRecord expected = written;
    expected.createdAt = at(2025, 3, 1, 9, 30, 0);
    expected.reviewedAt = at(2025, 3, 2, 23, 59, 59);
    // read is an optional, and an empty one never equals a record, so a missing row fails here as
    // well.
    EXPECT_EQ(read, expected);
}

TEST_F(RecordTest, values_are_stored_in_their_column_forms) {
    write([&](Connection& db) { Record::insert(db, note("n1")); });
    const auto row = database_.read([](Connection& db) {
        // Reads with plain SQL, past the record's own decoding. typeof gives SQLite's storage
        // class, which the declared column type alone does not settle.
        return *db.fetchOne("SELECT typeof(pinned), pinned, typeof(width_pt), created_at, "
                            "due_date, currency, mood, typeof(thumbnail), "
                            "typeof(fingerprint_sha256) FROM note");
    });
    EXPECT_EQ(row[0], DatabaseValue("integer"));
    EXPECT_EQ(row[1], DatabaseValue(1));
    EXPECT_EQ(row[2], DatabaseValue("real"));
    EXPECT_EQ(row[3], DatabaseValue("2025-03-01T09:30:00Z"));
    EXPECT_EQ(row[4], DatabaseValue("2025-04-30"));
    EXPECT_EQ(row[5], DatabaseValue("EUR"));
    EXPECT_EQ(row[6], DatabaseValue("busy"));
    EXPECT_EQ(row[7], DatabaseValue("blob"));
    EXPECT_EQ(row[8], DatabaseValue("null"));
}

// A column value read as its field's type: either what the field reads, or
// a decoding failure that names the column.
struct StoredValueCase {
    const char* column;
    DatabaseValue stored;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It receives
    // the note as inserted and returns it changed to what the fetch should give.
    std::optional<NoteRecord> (*expected)(NoteRecord); // absent: the fetch fails
};

TEST_F(RecordTest, stored_values_read_strictly_as_their_field_types) {
    using M = std::optional<NoteRecord> (*)(NoteRecord);
    const M fails = [](NoteRecord) -> std::optional<NoteRecord> { return std::nullopt; };
    // Some values change before they are read, since the columns have type affinity: 612 put into
    // the REAL column is stored as 612.0, while "yes" in the INTEGER column stays text and cannot
    // be read as a flag. Currency codes are read regardless of case but moods are not. A blob is
    // accepted where text is expected, yet text is not accepted for a blob.
    const std::vector<StoredValueCase> cases{
        {"currency", "eur", [](NoteRecord r) -> std::optional<NoteRecord> { return r; }},
        {"currency", "XYZ", fails},
        {"currency", DatabaseValue(), fails},
        {"mood", "Busy", fails},
        {"mood", Blob{'c', 'a', 'l', 'm'},
         [](NoteRecord r) -> std::optional<NoteRecord> {
             // note() starts out busy, so calm can only have come from the stored bytes.
             r.mood = NoteRecord::Mood::calm;
             return r;
         }},
        {"due_date", "2025-2-03", fails},
        {"due_date", DatabaseValue(),
         [](NoteRecord r) -> std::optional<NoteRecord> {
             r.dueDate.reset();
             return r;
         }},
        {"created_at", "2025-03-01 09:30:00.000", fails},
        {"created_at", "2025-03-01T09:30:00.5Z", fails},
        {"created_at", "2025-02-30T09:30:00Z", fails},
        {"pinned", 2,
         [](NoteRecord r) -> std::optional<NoteRecord> {
             r.pinned = true;
             return r;
         }},
        {"pinned", 0,
         [](NoteRecord r) -> std::optional<NoteRecord> {
             r.pinned = false;
             return r;
         }},
        {"pinned", 0.5,
         [](NoteRecord r) -> std::optional<NoteRecord> {
             // Anything but zero counts as true. Cutting 0.5 down to an integer first would give 0
             // and therefore false.
             r.pinned = true;
             return r;
         }},
        {"pinned", "yes", fails},
        {"position", 1.5, fails},
        {"position", DatabaseValue(), fails},
        {"width_pt", 612,
         [](NoteRecord r) -> std::optional<NoteRecord> {
             r.widthPt = 612.0;
             return r;
         }},
        {"title", Blob{'V', 'A', 'T'},
         [](NoteRecord r) -> std::optional<NoteRecord> {
             r.title = "VAT";
             return r;
         }},
        {"title", DatabaseValue(), fails},
        {"thumbnail", "text", fails},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        database_.write([&](Connection& db) {
            // Starts each case from one intact row, so that a failure can only come from the
            // column under test.
            db.execute("DELETE FROM note");
            Record::insert(db, note("n1"));
            // Plain SQL can store values that the record itself would never write. The column name
            // is joined into the text because SQLite binds values, not identifiers.
            db.execute(std::string("UPDATE note SET ") + c.column + " = ?", {c.stored});
        });
        const auto expected = c.expected(note("n1"));
        try {
            const auto records =
                database_.read([](Connection& db) { return Record::fetchAll<NoteRecord>(db); });
            // When a failure was expected but the fetch succeeded, this leaves the test before
            // expected is dereferenced below. The catch block holds the opposite check, for a
            // fetch that failed unexpectedly.
            ASSERT_TRUE(expected.has_value()) << "the fetch should have failed";
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0], *expected);
        } catch (const DatabaseError& error) {
            ASSERT_FALSE(expected.has_value()) << error.what();
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::decoding);
            EXPECT_EQ(error.column(), c.column);
        }
    }
}

TEST_F(RecordTest, a_missing_required_column_fails_and_a_missing_optional_one_reads_as_absent) {
    write([&](Connection& db) { Record::insert(db, note("n1")); });
    database_.read([](Connection& db) {
        // Leaves out width_pt, thumbnail and the other optional columns from the middle of the
        // list, so the fields must be matched by column name and not by position.
        const auto records = Record::fetchAllFromSql<NoteRecord>(
            db, "SELECT id, title, pinned, position, created_at, currency, mood FROM note");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_FALSE(records[0].widthPt.has_value());
        EXPECT_FALSE(records[0].dueDate.has_value());

        try {
            Record::fetchAllFromSql<NoteRecord>(db, "SELECT id, pinned FROM note");
            FAIL() << "a row without title decoded";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::decoding);
            // position, created_at, currency and mood are missing too; the error names title, the
            // first missing one in field order.
            EXPECT_EQ(error.column(), "title");
        }
    });
}

TEST_F(RecordTest, insert_and_update_leave_the_tables_other_columns_alone) {
    write([&](Connection& db) {
        Record::insert(db, note("n1"));
        // The insert does not name bbox_json, so the column gets its declared default.
        EXPECT_EQ(db.fetchValue<std::string>("SELECT bbox_json FROM note"), "[]");

        // Moves the value away from the default, so that an update which reset the column would be
        // noticed.
        db.execute("UPDATE note SET bbox_json = '[1,2,3,4]'");
        NoteRecord changed = note("n1");
        changed.title = "Annual accounts";
        Record::update(db, changed);
        EXPECT_EQ(db.fetchValue<std::string>("SELECT bbox_json FROM note"), "[1,2,3,4]");
        EXPECT_EQ(Record::fetchOne<NoteRecord>(db, {"n1"}), changed);
    });
}

TEST_F(RecordTest, update_of_a_column_subset_keeps_the_other_stored_values) {
    write([&](Connection& db) {
        Record::insert(db, note("n1"));
        NoteRecord changed = note("n1");
        // Two fields differ from the stored row but one column is named in the update, so the old
        // title has to survive next to the new position.
        changed.title = "Changed";
        changed.position = 99;
        Record::update(db, changed, {"position"});

        const auto stored = Record::fetchOne<NoteRecord>(db, {"n1"});
        EXPECT_EQ(stored->position, 99);
        EXPECT_EQ(stored->title, "Quarterly VAT");

        // A name that is no column of the record raises an error; it is not skipped silently.
        EXPECT_THROW(Record::update(db, changed, {"no_such_column"}), DatabaseError);
    });
}

TEST_F(RecordTest, update_without_a_row_fails_as_not_found_and_save_inserts_instead) {
    write([&](Connection& db) {
        try {
            // An update that matches no row counts as an error. delete, in contrast, reports the
            // same situation by returning false.
            Record::update(db, note("missing"));
            FAIL() << "update of a missing row succeeded";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::recordNotFound);
            EXPECT_EQ(error.table(), "note");
        }

        NoteRecord saved = note("n1");
        // The first save finds no row and inserts; the second finds n1 and updates it. The final
        // fetch must therefore give exactly one record, with the later title.
        Record::save(db, saved);
        saved.title = "Saved twice";
        Record::save(db, saved);
        EXPECT_EQ(Record::fetchAll<NoteRecord>(db), std::vector{saved});
    });
}

TEST_F(RecordTest, delete_reports_whether_a_row_went) {
    write([&](Connection& db) {
        Record::insert(db, note("n1"));
        Record::insert(db, note("n2"));
        EXPECT_TRUE(Record::deleteRecord(db, note("n1")));
        EXPECT_FALSE(Record::deleteRecord(db, note("n1")));
        EXPECT_TRUE(Record::deleteByKey<NoteRecord>(db, {"n2"}));
        EXPECT_FALSE(Record::deleteByKey<NoteRecord>(db, {"n2"}));
        EXPECT_EQ(Record::fetchCount<NoteRecord>(db), 0);
        // The key has one column, so a second value is refused instead of being ignored.
        EXPECT_THROW(Record::deleteByKey<NoteRecord>(db, {"n2", "extra"}), DatabaseError);
    });
}

TEST_F(RecordTest, requests_filter_order_and_limit_with_bound_arguments) {
    write([&](Connection& db) {
        // Gives n1 to n5 the positions 1 to 5 and the due dates 1 to 5 January, so the results
        // below can be worked out by hand.
        for (int i = 1; i <= 5; ++i) {
            NoteRecord r = note("n" + std::to_string(i));
            r.position = i;
            r.dueDate = LocalDate::make(2025, 1, i);
            Record::insert(db, r);
        }
    });
    database_.read([](Connection& db) {
        // A date argument binds as its "yyyy-mm-dd" text, which orders like the date.
        const RecordRequest request{.where = "due_date >= ? AND position <> ?",
                                    .arguments = {day("2025-01-02"), 4},
                                    .orderBy = "position DESC",
                                    .limit = 2,
                                    .offset = 1};
        const auto records = Record::fetchAll<NoteRecord>(db, request);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].id, "n3");
        EXPECT_EQ(records[1].id, "n2");

        EXPECT_EQ(Record::fetchCount<NoteRecord>(
                      db, {.where = "due_date >= ?", .arguments = {day("2025-01-02")}}),
                  4);
        // The count respects limit and offset: three rows match the filter, but the request yields
        // two.
        EXPECT_EQ(Record::fetchCount<NoteRecord>(db, request), 2);
        EXPECT_EQ(Record::fetchFirst<NoteRecord>(db, {.orderBy = "position"})->id, "n1");
        EXPECT_FALSE(Record::fetchFirst<NoteRecord>(db, {.where = "position > 9"}).has_value());
        EXPECT_FALSE(Record::fetchOne<NoteRecord>(db, {"n9"}).has_value());
    });
}

TEST_F(RecordTest, a_plain_insert_that_collides_fails_and_changes_nothing) {
    write([&](Connection& db) { Record::insert(db, note("n1")); });
    NoteRecord second = note("n1");
    // A different title, so that an overwrite in place of a failure would show in the last check.
    second.title = "Other";
    try {
        write([&](Connection& db) { Record::insert(db, second); });
        FAIL() << "a duplicate key was inserted";
    } catch (const DatabaseError& error) {
        // The extended code tells a primary key collision apart from other constraint failures,
        // which share the basic code SQLITE_CONSTRAINT.
        EXPECT_EQ(error.extendedResultCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
    database_.read([](Connection& db) {
        EXPECT_EQ(Record::fetchOne<NoteRecord>(db, {"n1"})->title, "Quarterly VAT");
    });
}

TEST_F(RecordTest, insert_with_replacement_overwrites_the_row_without_deleting_it) {
    QuoteRecord quote{Currency::eur(),
                      Currency::mad(),
                      day("2025-03-03"),
                      "10.87",
                      ExchangeRate::Source::ecbCross,
                      at(2025, 3, 3, 16, 0, 0)};
    write([&](Connection& db) {
        Record::insert(db, quote);
        // comment is not a field of the record, so its text survives only if the row is changed in
        // place. Deleting and inserting again would leave it NULL.
        db.execute("UPDATE quote SET comment = 'kept'");

        // The table's delete trigger would refuse an INSERT OR REPLACE.
        quote.rate = "10.91";
        quote.fetchedAt = at(2025, 3, 3, 17, 0, 0);
        Record::insert(db, quote, OnConflict::replace);

        EXPECT_EQ(Record::fetchAll<QuoteRecord>(db), std::vector{quote});
        // The enumerator ecbCross is stored as ecb-cross, one of the spellings that the table's
        // CHECK allows.
        EXPECT_EQ(db.fetchValue<std::string>("SELECT source FROM quote"), "ecb-cross");
        EXPECT_EQ(db.fetchValue<std::string>("SELECT comment FROM quote"), "kept");
        // The same key without OnConflict::replace is an ordinary collision and fails.
        EXPECT_THROW(Record::insert(db, quote), DatabaseError);
    });
}

TEST_F(RecordTest, insert_can_replace_on_another_unique_key) {
    write([&](Connection& db) {
        db.execute("CREATE TABLE tag (id TEXT PRIMARY KEY, name TEXT UNIQUE)");
        Record::insert(db, TagRecord{"t1", "travel"});
        // t2 is a new id, so the collision is on name alone, and the caller has to say which
        // unique key decides. The existing row takes over the new id.
        Record::insertReplacing(db, TagRecord{"t2", "travel"}, {"name"});
        // group_concat joins all ids into one value, so this checks both that t2 is there and that
        // t1 is not.
        EXPECT_EQ(db.fetchValue<std::string>("SELECT group_concat(id) FROM tag"), "t2");
    });
}

TEST(DatabaseTimestamps, have_a_record_form_and_an_argument_form) {
    // The record form stops at whole seconds and is marked with T and Z; the argument form uses a
    // space and keeps the milliseconds.
    const Instant instant = at(2025, 3, 1, 9, 30, 0, 750);
    EXPECT_EQ(DatabaseTimestamp::recordText(instant), "2025-03-01T09:30:00Z");
    EXPECT_EQ(DatabaseTimestamp::argumentText(instant), "2025-03-01 09:30:00.750");
    // Before 1970 the time count is negative. Half a second before the epoch has to go down to
    // 23:59:59; cutting towards zero would give midnight of 1 January 1970.
    EXPECT_EQ(DatabaseTimestamp::recordText(at(1969, 12, 31, 23, 59, 59, 500)),
              "1969-12-31T23:59:59Z");

    EXPECT_EQ(DatabaseTimestamp::fromText("2025-03-01 09:30:00.750"), instant);
    EXPECT_EQ(DatabaseTimestamp::fromText("2025-03-01 09:30:00"), at(2025, 3, 1, 9, 30, 0));
    EXPECT_EQ(DatabaseTimestamp::fromText("2025-03-01T09:30:00Z"), at(2025, 3, 1, 9, 30, 0));
    // Refused are a dot without digits, a T without the closing Z, hour 24, a month without its
    // leading zero, the year 9999 although its form is right, and empty text.
    for (const char* text : {"2025-03-01 09:30:00.", "2025-03-01T09:30:00", "2025-03-01 24:00:00",
                             "2025-3-01 09:30:00", "9999-12-31T00:00:00Z", ""}) {
        EXPECT_FALSE(DatabaseTimestamp::fromText(text).has_value()) << text;
    }
    // Stricter than fromText, which accepts this very text above. Record fetches are just as
    // strict: a created_at in the argument form fails to decode.
    EXPECT_FALSE(DatabaseTimestamp::fromRecordText("2025-03-01 09:30:00.750").has_value());
}

TEST_F(RecordTest, a_plain_timestamp_argument_is_written_in_the_record_form_and_read_in_both) {
    database_.write([](Connection& db) {
        db.execute("CREATE TABLE state (key TEXT, at TEXT)");
        // Row a goes through the binding of an Instant, row b is literal text. The binding drops
        // the 750 milliseconds on writing, so a reads back as 09:30:00, while b still has them.
        db.execute("INSERT INTO state VALUES ('a', ?), ('b', '2025-03-01 09:30:00.750')",
                   {at(2025, 3, 1, 9, 30, 0, 750)});
        EXPECT_EQ(db.fetchValue<std::string>("SELECT at FROM state WHERE key = 'a'"),
                  "2025-03-01T09:30:00Z");
        EXPECT_EQ(db.fetchValue<Instant>("SELECT at FROM state WHERE key = 'a'"),
                  at(2025, 3, 1, 9, 30, 0));
        // Text an older writer left in the argument form still reads.
        EXPECT_EQ(db.fetchValue<Instant>("SELECT at FROM state WHERE key = 'b'"),
                  at(2025, 3, 1, 9, 30, 0, 750));
    });
}

// A record's timestamp column written by a plain statement with a bound
// Instant reads back through the record.
TEST_F(RecordTest, a_timestamp_bound_by_a_plain_statement_reads_back_through_its_record) {
    database_.write([](Connection& db) {
        Record::insert(db, note("n1"));
        // If a bound Instant were written in the argument form, the record could not decode the
        // column and fetchOne would throw. The 999 milliseconds are cut off, leaving 08:00:00.
        db.execute("UPDATE note SET created_at = ? WHERE id = 'n1'",
                   {at(2025, 4, 2, 8, 0, 0, 999)});
        const auto read = Record::fetchOne<NoteRecord>(db, {"n1"});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->createdAt, at(2025, 4, 2, 8, 0, 0));
    });
}

} // namespace record_protocol_test

} // namespace rz
