/*
 * Drives the ledger's table and its rows, the period tree and the exchange rate sheet over the
 * sample business, and compares what they show with the store. A choice made on the model reaches
 * a presenter through signals; the table then reads on the global thread pool and takes the
 * answers on the event loop, so the tests call settle() between a choice and its checks. Documents
 * changed by SQL go past the model and need model.reload(). Interface language and pool size are
 * shared by the process, so tests that change them set them again afterwards.
 */
#include "Ledger/LedgerPresenters.h"

#include "HandOver/HandOverFacet.h"
#include "Ledger/LedgerFacet.h"
#include "app/model/SampleModel.h"
#include "income/RateBook.h"
#include "model/LedgerReads.h"
#include "model/RatesFacet.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace rz {
namespace ledger_presenters_test {

using sample_model::SampleModel;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

class LedgerPresenters : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences held in memory and a fixed platform language keep the expected texts and day
        // formats independent of the machine and of its user's settings.
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    }
    QString periodID(const std::string& start) {
        return QString::fromStdString(sample.period(start).id);
    }
    // The presenters read the model once the burst of its signals is over;
    // the table's reads come back from the worker pool.
    static void settle(LedgerTable* table = nullptr) {
        // This first pass delivers the model's waiting signals, which is what makes the table
        // begin its reads. Without it, reading() could still be false and the wait below would end
        // before it began.
        QCoreApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        // The table's own reads and the windows of its rows are two separate things to wait for.
        // Without a table there is nothing to wait for, and settle() is one pass of the event
        // loop.
        const auto reading = [table] {
            return table &&
                   (table->reading() || static_cast<LedgerRowsModel*>(table->rows())->reading());
        };
        // The answers are delivered by the event loop, so the loop has to run it; sleeping alone
        // would wait for the full 20 seconds.
        while (reading() && waited.elapsed() < 20000) {
            QThread::msleep(2);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(reading()) << "the table's reads never came back";
    }

    // Reads what the rows hold at this moment. A row whose window has not been read gives an empty
    // string, so this suits a settled table whose period fits into one window.
    QStringList column(LedgerTable& table, LedgerRowsModel::Role role) {
        QStringList values;
        for (int row = 0; row < table.rows()->rowCount(); ++row) {
            values << table.rows()->data(table.rows()->index(row), role).toString();
        }
        return values;
    }

    // 250 more entries in October, copies of its first, numbered by the SQL
    // expression given over i = 1 … 250.
    void addOctoberEntries(const std::string& number) {
        // The ids run from bulk-1 to bulk-250, and the copies share the day, category and amounts
        // of the entry copied. "100 + i" gives the numbers 101 to 350, "1246 - i" those from 1245
        // down to 996; %03d pads to three digits and leaves four as they are. The model learns of
        // the rows at its next reload.
        sample.sql("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
                   "vendor_id, category_id, doc_date, currency, total_minor, base_currency, "
                   "total_base_minor, period_id, ledger_no, created_at, updated_at) "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                   "SELECT 'bulk-' || i, entity_id, kind, status, origin_kind, received_at, "
                   "vendor_id, category_id, doc_date, currency, total_minor, base_currency, "
                   "total_base_minor, period_id, printf('2026-10-%03d', " +
                   number +
                   "), "
                   "created_at, updated_at FROM n, "
                   "(SELECT * FROM document WHERE ledger_no = '2026-10-001')");
    }

    SampleModel sample;
};

TEST_F(LedgerPresenters, TheTableOfAPeriodItsCountsTotalsAndNote) {
    AppModel& model = sample.model;
    LedgerTable table;
    table.setModel(&model);
    // A period that does not exist is no error: the table says it found nothing and has no rows.
    model.setSelectedPeriodID(QStringLiteral("no such period"));
    settle(&table);
    EXPECT_FALSE(table.found());
    EXPECT_EQ(table.rowCount(), 0);

    model.setSelectedPeriodID(periodID("2026-10-01"));
    settle(&table);
    ASSERT_TRUE(table.found());
    EXPECT_EQ(table.title(), u("October 2026"));
    // Taken from the sample rather than written out, so the counts line and the note are checked
    // against the same number.
    const std::int64_t pending = LedgerTexts::pending(model, sample.period("2026-10-01"));
    EXPECT_GT(pending, 0);
    EXPECT_EQ(
        table.countsLine(),
        u("8 approved · %1 still need review · base MAD · rates at document date").arg(pending));
    EXPECT_EQ(table.heads(),
              (QStringList{u("No."), u("Date"), u("Vendor · Category"), u("Original"), u("MAD"),
                           u("VAT MAD"), u("Treat."), u("Rate")}));
    EXPECT_EQ(table.rowCount(), 8);
    // The last row is marked as such by the model; of the eight rows, index 7 has the mark and
    // index 6 does not.
    EXPECT_EQ(table.rows()->data(table.rows()->index(7), LedgerRowsModel::lastRole), true);
    EXPECT_EQ(table.rows()->data(table.rows()->index(6), LedgerRowsModel::lastRole), false);
    ASSERT_TRUE(table.showsTotals());
    const QVariantList figures = table.figures();
    // Makes sure there is a third figure before it is read below.
    ASSERT_GE(figures.size(), 3);
    EXPECT_EQ(figures[2].toMap()[QStringLiteral("amount")], u("21,600.00"));
    EXPECT_EQ(figures[2].toMap()[QStringLiteral("good")], true);
    EXPECT_EQ(table.note(), u("%1 documents still need review").arg(pending));

    // A void is listed but not counted; the note names it.
    sample.sql("UPDATE document SET status = 'rejected' WHERE ledger_no = '2026-10-006'");
    model.reload();
    settle(&table);
    // The void entry keeps its row, so there are still eight, while the approved count falls from
    // eight to seven.
    EXPECT_EQ(table.rowCount(), 8);
    EXPECT_TRUE(table.countsLine().startsWith(u("7 approved")));
    EXPECT_TRUE(table.note().endsWith(u("\n1 void")));

    // A closed month never counts the queue; its supplements are named.
    model.setSelectedPeriodID(periodID("2026-09-01"));
    settle(&table);
    // The two approved entries are the two supplements named in the note. The queue that October
    // counted is still there, yet a closed month shows 0.
    EXPECT_TRUE(table.countsLine().startsWith(u("2 approved · 0 still need review")));
    // Each count takes its own plural form.
    EXPECT_EQ(LedgerTexts::countsLine(1, 1, u("MAD")),
              u("1 approved · 1 still needs review · base MAD · rates at document date"));
    // Each supplement is on its own line and in its own currency, one in euros and one in dirhams.
    EXPECT_EQ(table.note(),
              u("Supplement 2026-09-S001 (€85.24)\nSupplement 2026-09-S002 (114.00\u00A0MAD)"));
}

TEST_F(LedgerPresenters, TheOrderLinksReorderTheRowsAndWriteOnlyAChange) {
    AppModel& model = sample.model;
    LedgerTable table;
    table.setModel(&model);
    model.setSelectedPeriodID(periodID("2026-10-01"));
    settle(&table);
    const QStringList byNumber = column(table, LedgerRowsModel::numberRole);
    EXPECT_EQ(byNumber.front(), u("2026-10-001"));
    EXPECT_EQ(table.sort(), u("number"));

    // Placed after the first settle, so that it counts just the changes of order made below.
    QSignalSpy written(&model.ledger(), &LedgerFacet::ledgerSortChanged);
    table.setSort(QStringLiteral("date"));
    // Choosing the order already in force must write nothing: the two calls give one signal.
    table.setSort(QStringLiteral("date"));
    settle(&table);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(table.sort(), u("date"));
    EXPECT_EQ(
        column(table, LedgerRowsModel::dateRole),
        (QStringList{u("3\u00A0Oct"), u("5\u00A0Oct"), u("9\u00A0Oct"), u("12\u00A0Oct"),
                     u("17\u00A0Oct"), u("18\u00A0Oct"), u("21\u00A0Oct"), u("25\u00A0Oct")}));

    table.setSort(QStringLiteral("category"));
    settle(&table);
    EXPECT_EQ(column(table, LedgerRowsModel::numberRole).front(), u("2026-10-004"));

    table.setSort(QStringLiteral("number"));
    settle(&table);
    // Going back to the first order must give the very same rows, not just the same first one.
    EXPECT_EQ(column(table, LedgerRowsModel::numberRole), byNumber);
}

// The light reads the table is drawn from give what the full reads of the
// ledger give: every period's entries in each order and language, their
// counts, supplements and totals (summed over slices that end anywhere).
TEST_F(LedgerPresenters, TheLightReadsAgreeWithTheLedgersFullReads) {
    AppModel& model = sample.model;
    // Three entries out of the ordinary, so that the two ways of reading are compared where they
    // could differ: a void, an entry without a category, and a supplement still waiting.
    sample.sql("UPDATE document SET status = 'rejected' WHERE ledger_no = '2026-10-006'");
    sample.sql("UPDATE document SET category_id = NULL WHERE ledger_no = '2026-10-002'");
    sample.sql("UPDATE document SET frozen = 0 WHERE ledger_no = '2026-09-S002'");
    model.reload();
    const auto counts = readEntryCounts(sample.store(), model.entity()->id);
    // With no periods the loop below would check nothing and still pass.
    ASSERT_FALSE(model.periods().empty());
    for (const PeriodRecord& period : model.periods()) {
        SCOPED_TRACE(period.id);
        const QString id = QString::fromStdString(period.id);
        const std::vector<DocumentRecord> entries = model.ledger().entries(id);
        const LedgerKeys keys = readLedgerKeys(sample.store(), period.id);
        EXPECT_EQ(keys.approved, LedgerTexts::approved(entries));
        EXPECT_EQ(keys.voids, LedgerTexts::voids(entries));
        // A read no longer wanted stops as it starts.
        if (!entries.empty()) {
            // The function given is asked whether the read is still wanted; a false ends it with
            // an exception instead of a partial result. It is tried only on periods that have
            // entries.
            EXPECT_THROW(readLedgerKeys(sample.store(), period.id, [] { return false; }),
                         LedgerReadDropped);
        }
        EXPECT_EQ(readLedgerKeys(sample.store(), period.id, [] { return true; }).keys.size(),
                  entries.size());
        for (const char* language : {"en", "fr", "ar"}) {
            // Set before L() is called below, because the label that stands for a missing category
            // is translated, and the order by category depends on it.
            Interface::setLocale([language] { return std::string(language); });
            for (const EntryOrder order :
                 {EntryOrder::number, EntryOrder::date, EntryOrder::category}) {
                std::vector<std::string> full;
                for (const auto& entry : sortedEntries(entries, order, model.categories()))
                    full.push_back(entry.id);
                std::vector<std::string> light;
                // ledgerOrder gives positions in keys.keys, not the keys themselves, so each one
                // is looked up to get the document's id.
                for (const std::uint32_t at :
                     ledgerOrder(keys.keys, order, model.categories(), L("Uncategorised")))
                    light.push_back(keys.keys[at].id);
                EXPECT_EQ(light, full) << language << " " << static_cast<int>(order);
                // The first rows read without the keys are the same rows.
                for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
                    const std::vector<DocumentRecord> first =
                        readLedgerFirstRows(sample.store(), period.id, order, model.categories(),
                                            L("Uncategorised"), limit);
                    std::vector<std::string> firstIDs;
                    for (const auto& document : first)
                        firstIDs.push_back(document.id);
                    // The limit may be larger than the period: with 8 entries and a limit of 100,
                    // all 8 are expected.
                    EXPECT_EQ(firstIDs,
                              std::vector<std::string>(full.begin(),
                                                       full.begin() + std::min(limit, full.size())))
                        << language << " " << static_cast<int>(order) << " " << limit;
                }
            }
        }
        EXPECT_EQ(readLedgerCounts(sample.store(), period.id),
                  (LedgerCounts{keys.approved, keys.voids}));
        Interface::setLocale([] { return std::string("en"); });

        const auto whole = PeriodTotals::ofPeriod(sample.store(), period.id);
        // The size of the slices must not change the sums. Eight entries in slices of 3 end with a
        // short one (3, 3, 2), slices of 1 break between any two, and 2000 takes them in one go.
        for (const std::int64_t slice : {1, 3, 2000}) {
            const LedgerFigures figures = readLedgerFigures(sample.store(), period.id, slice);
            ASSERT_TRUE(figures.totals.has_value());
            EXPECT_EQ(figures.totals->expenses, whole.expenses) << slice;
            EXPECT_EQ(figures.totals->income, whole.income) << slice;
            EXPECT_EQ(figures.totals->voidCount, whole.voidCount) << slice;
            std::vector<std::string> supplements;
            for (const auto& entry : figures.supplements)
                supplements.push_back(entry.id);
            // The supplements must come in the same order as from the full read, so ids are
            // compared as lists.
            std::vector<std::string> expected;
            for (const auto& entry : LedgerTexts::supplements(entries))
                expected.push_back(entry.id);
            EXPECT_EQ(supplements, expected) << slice;
        }

        const auto found = counts.find(period.id);
        // A period without entries may be missing from the map; that stands for counts of zero.
        const EntryCounts held = found == counts.end() ? EntryCounts{} : found->second;
        EXPECT_EQ(held.entries, static_cast<std::int64_t>(entries.size()));
        // A supplement is told by "-S" in its number, as in 2026-09-S001; the others are regular.
        // Each entry of a period is expected to have a number, which is read here without a check.
        EXPECT_EQ(held.regular, std::count_if(entries.begin(), entries.end(), [](const auto& e) {
                      return e.ledgerNo->find("-S") == std::string::npos;
                  }));
        EXPECT_EQ(held.pendingSupplements, model.handOver().pendingSupplements(id));
    }
    // An unknown period gives no totals at all, which a caller can tell from totals of zero.
    EXPECT_FALSE(readLedgerFigures(sample.store(), "no such period").totals.has_value());
}

// A period larger than a window: the first rows come with the entries, the
// others are read when the view first asks for them and filled in; an answer
// for a month or order chosen before is dropped, never drawn.
TEST_F(LedgerPresenters, ALargePeriodIsReadInWindowsAndStaleAnswersAreDropped) {
    AppModel& model = sample.model;
    // Numbers 101 to 350 follow October's own eight entries, which makes 258 rows in all, more
    // than two windows of 100.
    addOctoberEntries("100 + i");
    model.reload();
    LedgerTable table;
    table.setModel(&model);
    auto* rows = static_cast<LedgerRowsModel*>(table.rows());
    model.setSelectedPeriodID(periodID("2026-10-01"));
    settle(&table);
    ASSERT_EQ(table.rowCount(), 258);
    EXPECT_TRUE(table.countsLine().startsWith(u("258 approved")));
    // The row count covers the whole period from the start, while the documents of just one window
    // are held.
    EXPECT_EQ(rows->heldRows(), LedgerRowsModel::windowRows);
    const QModelIndex last = rows->index(257);
    // Asking is what starts the read: the call returns an empty text at once, and the row's window
    // is fetched behind it. The spy below can be set after this call, because the answer has to
    // wait for the event loop.
    EXPECT_EQ(rows->data(last, LedgerRowsModel::numberRole).toString(), QString());
    QSignalSpy filled(rows, &QAbstractItemModel::dataChanged);
    settle(&table);
    // The window is filled in with one signal for its rows, not with one signal per row.
    EXPECT_EQ(filled.count(), 1);
    EXPECT_EQ(rows->data(last, LedgerRowsModel::numberRole).toString(), u("2026-10-350"));
    EXPECT_EQ(rows->data(last, LedgerRowsModel::lastRole), true);

    // Every read waits behind one held task, so each answer comes after the
    // next choice was made.
    QThreadPool& pool = *QThreadPool::globalInstance();
    // The pool belongs to the whole process, so its size is kept here and put back once the reads
    // are over.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore release;
    // With a single thread this task blocks the reads queued after it until the semaphore is
    // released. It refers to a local variable, so it has to be released and finished before the
    // test ends.
    pool.start([&release] { release.acquire(); });
    QStringList drawn;
    // Notes each state the table announces, so that a wrong month shown for a moment is caught
    // even if the final state is right.
    QObject::connect(&table, &LedgerTable::changed,
                     [&] { drawn << table.title() + u(" ") + QString::number(table.rowCount()); });
    model.setSelectedPeriodID(periodID("2026-09-01"));
    // Run after each choice so that the table begins the reads for it. Otherwise the choices would
    // merge into one, and there would be no stale answers to drop.
    QCoreApplication::processEvents();
    model.setSelectedPeriodID(periodID("2026-10-01"));
    QCoreApplication::processEvents();
    model.ledger().setLedgerSort(LedgerSort::date);
    QCoreApplication::processEvents();
    // Away and back: the reads begun for the first choice stop unanswered,
    // and the last choice's own reads are drawn.
    model.ledger().setLedgerSort(LedgerSort::number);
    QCoreApplication::processEvents();
    model.ledger().setLedgerSort(LedgerSort::date);
    QCoreApplication::processEvents();
    // The answers to the choices above can come in from here on, when the last choice has long
    // been made.
    release.release();
    settle(&table);
    pool.setMaxThreadCount(threads);
    for (const QString& line : drawn)
        EXPECT_FALSE(line.startsWith(u("September"))) << drawn.join(u(", ")).toStdString();
    EXPECT_EQ(table.title(), u("October 2026"));
    EXPECT_EQ(table.sort(), u("date"));
    QStringList dates;
    for (int row = 0; row < LedgerRowsModel::windowRows; ++row)
        dates << rows->data(rows->index(row), LedgerRowsModel::dateRole).toString();
    EXPECT_EQ(dates.front(), u("3\u00A0Oct"));
    EXPECT_TRUE(table.showsTotals());
}

// A large month put in another order by day: its first rows are drawn from
// the day's index before its keys are sorted, every row counted, and the
// sorted keys keep them.
TEST_F(LedgerPresenters, ByDayTheFirstRowsComeBeforeTheKeysAreSorted) {
    AppModel& model = sample.model;
    addOctoberEntries("100 + i");
    model.reload();
    LedgerTable table;
    table.setModel(&model);
    auto* rows = static_cast<LedgerRowsModel*>(table.rows());
    model.setSelectedPeriodID(periodID("2026-10-01"));
    settle(&table);
    ASSERT_EQ(table.rowCount(), 258);

    // One thread, held until the choice is made: the reads then run in the
    // order they were asked for.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore release;
    pool.start([&release] { release.acquire(); });
    QStringList whileSorting;
    // Set after the first settle, so that it counts the replacement of the rows caused by the new
    // order and not the first loading.
    QSignalSpy resets(rows, &LedgerRowsModel::replaced);
    QObject::connect(&table, &LedgerTable::changed, [&] {
        // Notes just the states between the first rows being replaced and the end of the reads,
        // which is when the keys are still being read and sorted.
        if (table.reading() && !resets.isEmpty())
            whileSorting << rows->data(rows->index(0), LedgerRowsModel::dateRole).toString() +
                                u(" ") + QString::number(table.rowCount()) + u(" ") +
                                table.countsLine().section(QLatin1Char(' '), 0, 1);
    });
    model.ledger().setLedgerSort(LedgerSort::date);
    QCoreApplication::processEvents();
    release.release();
    settle(&table);
    pool.setMaxThreadCount(threads);
    ASSERT_FALSE(whileSorting.isEmpty());
    // The day of the first row, the number of rows, and the first two words of the counts line:
    // both counts are already complete although the order is not.
    EXPECT_EQ(whileSorting.front(), u("3\u00A0Oct 258 258 approved"));
    // The sorted keys take over the rows drawn first. A second reset would make the view lose its
    // place and draw everything again.
    EXPECT_EQ(resets.count(), 1);
    QStringList dates;
    // Ids are known from the keys, so they can be compared for all 258 rows although the documents
    // of the later windows have not been read.
    for (int row = 0; row < table.rowCount(); ++row)
        dates << rows->data(rows->index(row), LedgerRowsModel::documentIDRole).toString();
    const auto keys = readLedgerKeys(sample.store(), sample.period("2026-10-01").id);
    const auto order =
        ledgerOrder(keys.keys, EntryOrder::date, model.categories(), L("Uncategorised"));
    QStringList expected;
    for (const std::uint32_t at : order)
        expected << QString::fromStdString(keys.keys[at].id);
    EXPECT_EQ(dates, expected);
}

// The first rows drawn before the keys are read: the other rows are drawn
// empty, and the keys, once read, fill in the rows the view asked for
// meanwhile without redrawing the first ones; keys that list other rows
// reset the table to them.
TEST_F(LedgerPresenters, TheFirstRowsComeBeforeTheKeysAndTheKeysKeepThem) {
    AppModel& model = sample.model;
    // Numbers 996 to 1245, given out backwards: they cross from three digits to four, and the
    // order of the ids is the reverse of the order of the numbers.
    addOctoberEntries("1246 - i");
    model.reload();
    const std::string october = sample.period("2026-10-01").id;
    const auto keys = std::make_shared<const LedgerKeys>(readLedgerKeys(sample.store(), october));
    // The order by number does without the categories, so an empty list will do.
    const auto order = ledgerOrder(keys->keys, EntryOrder::number, {}, L("Uncategorised"));
    ASSERT_EQ(order.size(), 258U);
    const std::vector<DocumentRecord> first =
        readLedgerFirstRows(sample.store(), october, EntryOrder::number, {}, L("Uncategorised"),
                            LedgerRowsModel::windowRows);
    ASSERT_EQ(first.size(), 100U);
    // In ledger order, not in the order of the numbers' texts.
    EXPECT_EQ(*first[8].ledgerNo, "2026-10-996");
    // After October's own eight come 996 to 999 at positions 8 to 11, and 1000 at 12. Sorted as
    // text, 1000 would stand before 996.
    EXPECT_EQ(*first[12].ledgerNo, "2026-10-1000");

    LedgerRowsModel rows;
    QSignalSpy resets(&rows, &LedgerRowsModel::replaced);
    QSignalSpy filled(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy added(&rows, &QAbstractItemModel::rowsInserted);
    // Drawn before the period is counted: the count, once read, adds the
    // other rows after the ones drawn.
    rows.resetFirst(&model, 100, first);
    ASSERT_EQ(rows.rowCount(), 100);
    resets.clear();
    filled.clear();
    added.clear();
    rows.setFirstCount(258);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(filled.count(), 0);
    ASSERT_EQ(added.count(), 1);
    // The signal's arguments are the parent, then the first and the last new row: 100 to 257 are
    // the 158 rows that follow the ones drawn.
    EXPECT_EQ(added.front().at(1).toInt(), 100);
    EXPECT_EQ(added.front().at(2).toInt(), 257);
    ASSERT_EQ(rows.rowCount(), 258);
    EXPECT_EQ(rows.data(rows.index(12), LedgerRowsModel::numberRole).toString(), u("2026-10-1000"));
    EXPECT_EQ(rows.data(rows.index(0), LedgerRowsModel::documentIDRole).toString(),
              QString::fromStdString(keys->keys[order[0]].id));
    const QModelIndex last = rows.index(257);
    EXPECT_EQ(rows.data(last, LedgerRowsModel::numberRole).toString(), QString());
    EXPECT_EQ(rows.data(last, LedgerRowsModel::documentIDRole).toString(), QString());
    // Without the keys the rows do not know which document stands at 257, so asking for it starts
    // no read; the request is remembered until the keys come.
    EXPECT_FALSE(rows.reading());

    resets.clear();
    filled.clear();
    // The keys list the same first rows as the ones drawn, so nothing is reset. The window asked
    // for above can now be read, and its read begins at once.
    rows.adopt(keys, order);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(rows.reading());
    // There is no LedgerTable here for settle() to watch, so it only runs the event loop once; the
    // loop below waits for the rows themselves.
    settle();
    QElapsedTimer waited;
    waited.start();
    while (rows.reading() && waited.elapsed() < 20000) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    // One signal for the window that was missing; a second would mean that the rows already drawn
    // were filled in again.
    EXPECT_EQ(filled.count(), 1);
    // The last row holds the highest number, the one made from i = 1: 1246 - 1 = 1245.
    EXPECT_EQ(rows.data(last, LedgerRowsModel::numberRole).toString(), u("2026-10-1245"));
    EXPECT_EQ(rows.data(rows.index(12), LedgerRowsModel::numberRole).toString(), u("2026-10-1000"));

    // Keys read after a change list other rows: the table starts from them.
    rows.resetFirst(&model, 258, first);
    // A copy, since the keys handed to the rows are shared and constant. Taking out the first one
    // moves every other row up by one.
    auto fewer = std::make_shared<LedgerKeys>(*keys);
    fewer->keys.erase(fewer->keys.begin());
    resets.clear();
    rows.adopt(fewer, ledgerOrder(fewer->keys, EntryOrder::number, {}, L("Uncategorised")));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows.rowCount(), 257);
    // The first key is expected in the first row, which relies on the keys being read in the
    // ledger's order by number.
    EXPECT_EQ(rows.data(rows.index(0), LedgerRowsModel::documentIDRole).toString(),
              QString::fromStdString(fewer->keys.front().id));
    // The first window drawn did not hold each of their first rows (the
    // last one moved up into it): it is read again, every row filled.
    const QModelIndex moved = rows.index(LedgerRowsModel::windowRows - 1);
    (void)rows.data(moved, LedgerRowsModel::numberRole);
    waited.restart();
    while (rows.reading() && waited.elapsed() < 20000) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(rows.data(moved, LedgerRowsModel::numberRole).toString(),
              QString::fromStdString(fewer->keys[LedgerRowsModel::windowRows - 1].ledgerNo));
}

TEST_F(LedgerPresenters, TheTreeListsMonthsWithCountsLocksAndWaitingSupplements) {
    AppModel& model = sample.model;
    LedgerTree tree;
    tree.setModel(&model);
    model.setSelectedPeriodID(periodID("2026-10-01"));
    // The tree has no reads of its own for settle() to watch, so one pass of the event loop is
    // enough.
    settle();
    EXPECT_EQ(tree.heading(), u("Ledger · %1").arg(QString::fromStdString(model.entity()->name)));

    // Two waiting supplements of September: beside its count, not in it.
    sample.sql("UPDATE document SET frozen = 0 WHERE ledger_no LIKE '2026-09-S%'");
    model.reload();
    settle();
    QStringList lines;
    for (const QVariant& row : tree.rows()) {
        const QVariantMap map = row.toMap();
        // Each row becomes one line of text, so that a mismatch can be read at a glance. A value
        // the row does not have turns into an empty text or false, which is why the year's line is
        // just its label and its mark.
        lines << map[u("kind")].toString() + u(" ") + map[u("label")].toString() + u(" [") +
                     map[u("count")].toString() + u("]") + map[u("supplements")].toString() +
                     (map[u("locked")].toBool() ? u(" locked") : QString()) +
                     (map[u("selected")].toBool() ? u(" selected") : QString());
    }
    // Compares the first five rows, so what the tree lists after September does not matter here. A
    // quarter's count is that of its regular entries: 8 for the quarter with October, and 0 for
    // the one whose two entries are supplements.
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{u("year 2026 [open]"), u("quarter Q4 [8]"),
                           u("month October [8 · open] selected"), u("quarter Q3 [0]"),
                           u("month September [0] +2 locked")}));

    // Choosing a row goes through the model's selection, which the table follows too.
    tree.choose(periodID("2026-09-01"));
    EXPECT_EQ(model.selectedPeriodID(), periodID("2026-09-01"));
}

// The sheet says what asking the bank found: no answer at all (with the
// download's own sentence and when it failed), an answer without the rate,
// or nothing asked because downloads are off.
TEST_F(LedgerPresenters, TheRateSheetSaysWhetherTheBankAnsweredAndWhenItLastFailed) {
    AppModel& model = sample.model;
    RateSheetPresenter sheet;
    sheet.setModel(&model);
    const QString failure = QStringLiteral(
        "www.ecb.europa.eu couldn't be reached. Check the connection, or enter the rate yourself.");
    // One failed attempt, an hour before the sample's present time, is on record for all the cases
    // below; what differs is whether the sheet mentions it.
    model.rates().noteRatesAttempt(sample.store(), StonebayOctober::now() - std::chrono::hours(1),
                                   failure);
    struct Case {
        const char* language;
        RatePrompt::Lookup lookup;
        bool downloads;
        const char* opening;
        // Whether the line on the last failure is shown. Where the bank did answer, only without
        // this rate, the earlier failure explains nothing and is left out.
        bool failureLine;
    };
    const Case cases[] = {
        {"en", RatePrompt::Lookup::failed, true,
         "www.ecb.europa.eu couldn't be reached. Check the connection, or enter the rate yourself. "
         "Type the reference rate for that day once: it's kept for every GBP document",
         true},
        {"en", RatePrompt::Lookup::noRate, true,
         "No published rate covers it (the ECB doesn't publish this currency or day).", false},
        {"en", RatePrompt::Lookup::notAsked, false, "Rates aren't fetched (Settings › Rates).",
         true},
        {"fr", RatePrompt::Lookup::notAsked, false,
         "Les taux ne sont pas récupérés (Réglages › Taux).", true},
        {"ar", RatePrompt::Lookup::notAsked, false, "لا تُجلب الأسعار (الإعدادات ‹ الأسعار).", true},
    };
    for (const Case& c : cases) {
        // The function refers to the case at hand, so it must be replaced before cases goes away;
        // the line after the loop does that.
        Interface::setLocale([&c] { return std::string(c.language); });
        AppSettings settings = model.settings();
        settings.fetchRates = c.downloads;
        // The text for downloads that are off depends on the stored setting and not on the prompt
        // alone, so each case saves its own.
        model.saveSettings(settings);
        RatePrompt prompt;
        prompt.currency = Currency::gbp();
        prompt.base = Currency::eur();
        prompt.date = *LocalDate::fromIso("2026-10-14");
        prompt.lookup = c.lookup;
        prompt.lookupFailure = c.lookup == RatePrompt::Lookup::failed ? failure : QString();
        model.rates().setRatePrompt(prompt);
        settle();
        EXPECT_TRUE(sheet.explanation().startsWith(u(c.opening)))
            << c.language << ": " << sheet.explanation().toStdString();
        EXPECT_EQ(!sheet.lastFailure().isEmpty(), c.failureLine) << c.language;
        // Takes the question back, so that the next case opens the sheet anew.
        model.rates().setRatePrompt(std::nullopt);
    }
    Interface::setLocale([] { return std::string("en"); });
    RatePrompt prompt;
    prompt.currency = Currency::gbp();
    prompt.base = Currency::eur();
    prompt.date = *LocalDate::fromIso("2026-10-14");
    model.rates().setRatePrompt(prompt);
    settle();
    // An hour before the sample's now, on the same day: its clock time.
    EXPECT_TRUE(sheet.lastFailure().startsWith(u("Last failed fetch: ")));
    // The time between the two parts is not compared, because how it is written depends on the
    // clock and the place.
    EXPECT_TRUE(sheet.lastFailure().endsWith(u(".")));
    Interface::setLocale(nullptr);
}

TEST_F(LedgerPresenters, TheRateSheetAsksItsQuestionAndSaves) {
    AppModel& model = sample.model;
    RateSheetPresenter sheet;
    sheet.setModel(&model);
    // The sheet is shown exactly while the model holds a rate prompt, and there is none yet.
    EXPECT_FALSE(sheet.shown());

    RatePrompt prompt;
    prompt.documentID = QStringLiteral("some-document");
    prompt.currency = Currency::gbp();
    prompt.base = Currency::mad();
    prompt.date = *LocalDate::fromIso("2026-10-14");
    // Decides the title of the save button: "Save and approve" here, and plain "Save" once it is
    // false further down.
    prompt.approveAfter = true;
    model.rates().setRatePrompt(prompt);
    ASSERT_TRUE(sheet.shown());
    EXPECT_EQ(sheet.kicker(), u("Exchange rate · GBP → MAD"));
    EXPECT_EQ(sheet.title(), u("GBP on 14\u00A0Oct\u00A02026?"));
    // The explanation and the link depend on the base currency: Bank Al-Maghrib for the dirham
    // here, the ECB for the euro below.
    EXPECT_TRUE(sheet.explanation().contains(
        u("(Bank Al-Maghrib's public page only shows the last two days)")));
    EXPECT_TRUE(sheet.explanation().contains(u("every GBP document")));
    EXPECT_EQ(sheet.linkText(), u("Look it up on Bank Al-Maghrib's site"));
    EXPECT_TRUE(sheet.linkAddress().endsWith(u("/Cours-de-change/Cours-de-reference")));
    EXPECT_EQ(sheet.saveTitle(), u("Save and approve"));
    EXPECT_TRUE(sheet.hasDocument());
    // No rate of the pair is known: no number is offered, not even as a hint.
    EXPECT_EQ(sheet.placeholder(), QString());
    EXPECT_EQ(sheet.startValue(), QString());
    EXPECT_EQ(sheet.nearestLine(), QString());

    // A rate typed before, on another day, is offered.
    prompt.documentID.reset();
    prompt.approveAfter = false;
    prompt.base = Currency::eur();
    // Stored before the prompt is set, and for the 10th while the prompt asks for the 14th: there
    // is no rate for the day itself, so the nearest one is offered together with its day and
    // source.
    sample.store().writer().write([&](Connection& db) {
        (void)RateBook::setUserRate(Currency::gbp(), Currency::eur(),
                                    *LocalDate::fromIso("2026-10-10"), "1.15", db,
                                    StonebayOctober::now());
    });
    model.rates().setRatePrompt(prompt);
    EXPECT_EQ(sheet.startValue(), u("1.15"));
    EXPECT_EQ(sheet.placeholder(), u("1.15"));
    EXPECT_EQ(sheet.nearestLine(), u("Nearest known: 1.15 on 10\u00A0Oct\u00A02026 (typed)."));
    EXPECT_TRUE(sheet.explanation().contains(u("(the ECB doesn't publish this currency or day)")));
    EXPECT_EQ(sheet.linkText(), u("Look it up on the ECB's site"));
    EXPECT_EQ(sheet.saveTitle(), u("Save"));
    EXPECT_FALSE(sheet.hasDocument());

    // A blank value is refused: save() returns the sentence to show, and the prompt stays so that
    // the sheet remains open. An empty return means that the rate was taken.
    EXPECT_EQ(sheet.save(u("  "), false),
              u("That isn't a rate: type how many EUR one GBP was worth, a number above zero."));
    EXPECT_TRUE(model.rates().ratePrompt().has_value());
    // A comma is read as the decimal sign in the English interface too, so this is 1.17. Saving
    // clears the prompt, and that closes the sheet.
    EXPECT_EQ(sheet.save(u("1,17"), true), QString());
    EXPECT_FALSE(model.rates().ratePrompt().has_value());
    EXPECT_FALSE(sheet.shown());

    model.rates().setRatePrompt(prompt);
    // Cancelling also ends the prompt, although nothing was saved.
    sheet.cancel();
    EXPECT_FALSE(model.rates().ratePrompt().has_value());

    const std::pair<ExchangeRate::Source, const char*> names[] = {
        {ExchangeRate::Source::ecb, "ECB"},
        {ExchangeRate::Source::ecbCross, "ECB, crossed"},
        {ExchangeRate::Source::bam, "Bank Al-Maghrib"},
        {ExchangeRate::Source::user, "typed"},
        {ExchangeRate::Source::document, "on a document"}};
    for (const auto& [source, name] : names) {
        EXPECT_EQ(RateSheetPresenter::sourceName(source), u(name));
    }
}

// The rate the sheet proposes is always units of the business's currency for
// one of the document's, whichever way round the store knows it, and it is
// written as the interface writes numbers; what it writes saves back as the
// same rate.
TEST_F(LedgerPresenters, TheProposedRateReadsTheRightWayAndInTheInterfacesNumbers) {
    AppModel& model = sample.model;
    RateSheetPresenter sheet;
    sheet.setModel(&model);
    const auto october = *LocalDate::fromIso("2026-10-14");
    // Just two pairs are stored. No rate is crossed from them: pounds in dirhams could be worked
    // out through the euro, yet the last case below expects no proposal.
    sample.store().writer().write([&](Connection& db) {
        // A dirham rate typed the other way round, 1 EUR = 10.9 MAD.
        (void)RateBook::setUserRate(Currency::eur(), Currency::mad(), october, "10.9", db,
                                    StonebayOctober::now());
        (void)RateBook::setUserRate(Currency::gbp(), Currency::eur(), october, "1.15", db,
                                    StonebayOctober::now());
    });
    // 1 ÷ 10.9 = 0.09174311926605…, written with twelve significant digits as 0.0917431192661.
    // Asked the other way round, the stored 10.9 comes back unchanged. The language changes just
    // the decimal sign, the digits and the marks around the currency code.
    const struct {
        const char* locale;
        Currency currency;
        Currency base;
        const char* proposed;
        const char* lead;
    } cases[] = {
        {"en", Currency::mad(), Currency::eur(), "0.0917431192661", "1 MAD ="},
        {"fr_FR", Currency::mad(), Currency::eur(), "0,0917431192661", "1 MAD ="},
        {"ar_MA", Currency::mad(), Currency::eur(), "0,0917431192661", "1 \u2068MAD\u2069 ="},
        {"ar_MA@numbers=arab", Currency::mad(), Currency::eur(), "٠٫٠٩١٧٤٣١١٩٢٦٦١",
         "١ \u2068MAD\u2069 ="},
        {"en", Currency::eur(), Currency::mad(), "10.9", "1 EUR ="},
        {"fr_FR", Currency::gbp(), Currency::eur(), "1,15", "1 GBP ="},
        {"en", Currency::gbp(), Currency::mad(), "", "1 GBP ="},
    };
    for (const auto& c : cases) {
        Interface::setLocale([locale = std::string(c.locale)] { return locale; });
        RatePrompt prompt;
        prompt.currency = c.currency;
        prompt.base = c.base;
        prompt.date = october;
        model.rates().setRatePrompt(prompt);
        const QString proposed = QString::fromUtf8(c.proposed);
        EXPECT_EQ(sheet.startValue(), proposed) << c.locale << " " << c.currency.code();
        EXPECT_EQ(sheet.placeholder(), proposed) << c.locale;
        EXPECT_EQ(sheet.baseCode(), QString::fromStdString(c.base.code()));
        EXPECT_TRUE(sheet.valueLead().contains(QString::fromUtf8(c.lead))) << c.locale;
        // Without a proposal there is no nearest rate whose line could be compared.
        if (!proposed.isEmpty()) {
            EXPECT_TRUE(sheet.nearestLine().contains(proposed)) << c.locale;
        }
    }
    // Accepting the proposal as written in French keeps the rate itself.
    Interface::setLocale([] { return std::string("fr_FR"); });
    RatePrompt prompt;
    prompt.currency = Currency::mad();
    prompt.base = Currency::eur();
    // A day later than the stored rate, so that the rate read back below is the one saved here and
    // not the one typed the other way round.
    prompt.date = *LocalDate::fromIso("2026-10-15");
    model.rates().setRatePrompt(prompt);
    // The sheet's own text goes back in with its decimal comma, just as someone would accept the
    // proposal without touching it.
    EXPECT_EQ(sheet.save(sheet.startValue(), false), QString());
    const auto stored = sample.store().writer().read([&](Connection& db) {
        return RateBook::rate(Currency::mad(), Currency::eur(), prompt.date,
                              RateBook::preferredSources(Currency::eur()), db);
    });
    ASSERT_TRUE(stored);
    // The stored text has a decimal point whatever language the rate was typed in, and no digit
    // was lost on the way.
    EXPECT_EQ(stored->valueText(), "0.0917431192661");
    Interface::setLocale([] { return std::string("en"); });
}

} // namespace ledger_presenters_test
} // namespace rz
