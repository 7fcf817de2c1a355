/*
 * Checks what the user can do with the document lists, through the model's facets and without a
 * view: paging through the library, clicking with modifier keys, saving a search, counting notes,
 * drafting an email and merging. The paging tests fill a store with generated documents and
 * compare the model's list with an independent SQL query over the same store. The others mostly
 * start from a small sample, act on a facet and read the model's state or the store back. Where
 * work runs on a worker, the test has to let the event loop run before it looks at the result.
 */
#include "../model/AppModelFixture.h"
#include "../model/SampleModel.h"
#include "Business/BusinessFacet.h"
#include "Documents/DocumentListTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "model/LibraryRows.h"
#include "pdftools/ToolsFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace rz {
namespace list_model_operations_test {

using namespace Qt::StringLiterals;
using app_testing::ModelFixture;
using app_testing::newID;
using sample_model::SampleModel;
using Kind = DocumentRecord::Kind;
using Origin = DocumentRecord::OriginKind;
using Status = DocumentRecord::Status;

// `count` documents of the business in one transaction, every fifth
// without a date and many sharing a day, so that only the full order
// (date, arrival, id) tells them apart.
void fillLibrary(Store& store, const EntityRecord& entity, int count, int from = 1) {
    // One write call covers the whole loop. Example: n = 7 is an invoice received at the fixed
    // time and dated 2026-08-08. Date and arrival together repeat every 420 documents, so 1 and
    // 421 differ in their id alone. Days stop at 20, so each month has them. A second call on the
    // same store needs a `from` past the first range, or the ids would repeat.
    store.writer().write([&](Connection& db) {
        for (int n = from; n < from + count; ++n) {
            auto document = DocumentRecord::create(
                newID(n), entity.id, n % 3 == 0 ? Kind::receipt : Kind::invoice, Origin::folder,
                app_testing::fixedNow() + std::chrono::seconds(n % 7), app_testing::fixedNow());
            if (n % 5 != 0) {
                document.docDate = LocalDate::make(2026, 1 + n % 12, 1 + n % 20);
            }
            document.status = Status::archived;
            Record::insert(db, document);
        }
    });
}

std::vector<std::string> ids(const AppModel::ReviewItems& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item.id());
    }
    return result;
}

// Tests choose here whether the library is read at once or on the worker pool; everything else
// stays as the fixture sets it up.
AppServices servicesOf(ModelFixture& fixture, bool inBackground) {
    AppServices services = fixture.services();
    services.libraryInBackground = inBackground;
    return services;
}

// A model with an open store of `count` documents, showing its library. The fixture is declared
// before the model because the model is built from the fixture's services, and it must outlive the
// model.
struct Library {
    ModelFixture fixture;
    AppModel model;
    std::shared_ptr<Store> store;

    // `inBackground`: the library is read on the worker pool, as the program
    // reads it.
    explicit Library(int count, bool inBackground = false)
        : model(servicesOf(fixture, inBackground)) {
        // English is needed for the grouped digits in the count line, such as 1,203. The function
        // is global, so the destructor takes it back.
        Interface::setLocale([] { return std::string("en"); });
        const auto folder = fixture.makeStore(
            "Books", [count](Store& s, const EntityRecord& e) { fillLibrary(s, e, count); });
        model.open(folder);
        store = model.store();
        // With `inBackground` the first window may still be on its way when the constructor
        // returns, so such a test waits for libraryReading to turn false before it compares rows.
        model.go(Section::library);
    }

    ~Library() { Interface::setLocale(nullptr); }

    // Every listed id in the library's order, read at once.
    std::vector<std::string> everyID(const char* kind = nullptr) {
        // This is the yardstick for the order, so it asks the store directly and not the model.
        // `doc_date IS NULL` is 0 for dated documents and 1 for the others, which puts those
        // without a date last; id settles equal dates and arrivals. The kind is bound as an
        // argument, after the status condition.
        return store->writer().read([&](Connection& db) {
            std::string sql = "SELECT id FROM document WHERE status != 'rejected'";
            Arguments arguments;
            if (kind) {
                sql += " AND kind = ?";
                arguments.emplace_back(std::string(kind));
            }
            sql += " ORDER BY doc_date IS NULL, doc_date DESC, received_at DESC, id DESC";
            std::vector<std::string> result;
            for (const auto& row : db.fetchAll(sql, arguments)) {
                result.push_back(row.get<std::string>(0));
            }
            return result;
        });
    }
};

// As the program reads it, the next window is read on the worker pool: the
// list keeps its rows meanwhile and asks for no other window, and a reload
// started meanwhile drops the window read for the rows it replaced.
TEST(ListLibraryWindows, AWindowReadInTheBackgroundAddsTheSameRowsAndAReloadDropsIt) {
    Library books(1203, true);
    const auto every = books.everyID();
    // The wait runs the event loop, which the result needs to get back from the worker. The limit
    // is in milliseconds and only matters when the read never ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !books.model.documents().libraryReading(); }, 30'000));
    ASSERT_EQ(ids(books.model.documents().library()),
              std::vector<std::string>(every.begin(), every.begin() + 500));
    ASSERT_TRUE(books.model.documents().canFetchMoreLibrary());

    books.model.documents().fetchMoreLibrary();
    EXPECT_TRUE(books.model.documents().libraryReading());
    EXPECT_EQ(books.model.documents().library().size(), 500u)
        << "the rows stay while the window is read";
    // While a window is being read the list offers no further one, so a view that keeps scrolling
    // cannot start the same window twice.
    EXPECT_FALSE(books.model.documents().canFetchMoreLibrary());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !books.model.documents().libraryReading(); }, 30'000));
    EXPECT_EQ(ids(books.model.documents().library()),
              std::vector<std::string>(every.begin(), every.begin() + 1000));

    books.model.documents().fetchMoreLibrary();
    // No events run between the fetch and the reload, so the reload starts while the third window
    // is still outstanding.
    books.model.reload();
    // The pool is emptied first and the events are processed after it, so that the late result
    // really arrives and has its chance to be added. The second round does the same for work that
    // the first round set off.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !books.model.documents().libraryReading(); }, 30'000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Had the overtaken window been added, the list would hold all 1203 documents and not 1000.
    EXPECT_EQ(ids(books.model.documents().library()),
              std::vector<std::string>(every.begin(), every.begin() + 1000))
        << "the reload reads what was shown; the window it overtook is dropped";
}

TEST(ListLibraryWindows, ScrollingReadsEveryDocumentInOrderAndTheCountIsTheStores) {
    Library books(1203);
    const auto every = books.everyID();
    ASSERT_EQ(every.size(), 1203u);
    EXPECT_EQ(books.model.documents().library().size(), 500u);
    EXPECT_EQ(books.model.documents().libraryListed(), 1203);
    // The line is given 500, the rows loaded so far, but shows the count of the whole library.
    EXPECT_EQ(DocumentListTexts::countLine(books.model, 500), QStringLiteral("1,203"));
    ASSERT_TRUE(books.model.documents().canFetchMoreLibrary());

    // Three windows in all: 500, 500 and the remaining 203, after which nothing is left to fetch.
    books.model.documents().fetchMoreLibrary();
    books.model.documents().fetchMoreLibrary();
    EXPECT_EQ(books.model.documents().library().size(), 1203u);
    EXPECT_FALSE(books.model.documents().canFetchMoreLibrary());
    // Windows follow one another: nothing skipped, nothing twice.
    EXPECT_EQ(ids(books.model.documents().library()), every);

    // The last document fetched can be selected and stays after a reload.
    books.model.setSelectedLibraryID(QString::fromStdString(every.back()));
    // A reload that read only the first window would lose the selected document, which is the last
    // of 1203.
    books.model.reload();
    EXPECT_EQ(books.model.documents().library().size(), 1203u);
    EXPECT_EQ(ids(books.model.documents().library()), every);
}

// The number of rows fetched belongs to the list shown: a reload reads as many again, while a
// change of kind goes back to 500. Of the 1100 documents 366 are receipts, so 734 invoices are
// listed and the second window brings the last 234.
TEST(ListLibraryWindows, AReloadKeepsWhatWasFetchedAndAnotherKindStartsFromOneWindow) {
    Library books(1100);
    books.model.documents().fetchMoreLibrary();
    ASSERT_EQ(books.model.documents().library().size(), 1000u);
    books.model.reload();
    EXPECT_EQ(books.model.documents().library().size(), 1000u);

    books.model.documents().showLibrary(Kind::invoice);
    EXPECT_EQ(books.model.documents().library().size(), 500u);
    EXPECT_EQ(books.model.documents().libraryListed(),
              static_cast<qint64>(books.everyID("invoice").size()));
    books.model.documents().fetchMoreLibrary();
    EXPECT_EQ(ids(books.model.documents().library()), books.everyID("invoice"));
}

// Search results come as one list. Asking for more has to leave it alone, since a further window
// of the plain library would mix in documents that don't match.
TEST(ListLibraryWindows, ASearchIsNotFetchedFurther) {
    Library books(700);
    books.model.documents().setSearch(QStringLiteral("kind:invoice"));
    books.model.documents().runSearch();
    EXPECT_FALSE(books.model.documents().canFetchMoreLibrary());
    const auto before = books.model.documents().library().size();
    books.model.documents().fetchMoreLibrary();
    EXPECT_EQ(books.model.documents().library().size(), before);
}

// Clicks in a list of five documents a…e.
TEST(ListClicks, CtrlTogglesShiftExtendsFromTheAnchorAndAPlainClickSelectsAlone) {
    // The selected document serves as the anchor for shift. Each case sets the selected id and the
    // multi-selection, clicks one id and names both values expected afterwards.
    ModelFixture fixture;
    AppModel model(fixture.services());
    AppModel::ReviewItems items(5);
    for (int n = 0; n < 5; ++n) {
        items[n].document.id = std::string(1, static_cast<char>('a' + n));
    }
    using M = Qt::KeyboardModifier;
    struct Case {
        const char* name;
        QString selected;
        AppModel::IDSet multi;
        QString clicked;
        Qt::KeyboardModifiers keys;
        QString selectedAfter;
        AppModel::IDSet multiAfter;
    };
    const QString a = u"a"_s, b = u"b"_s, c = u"c"_s, d = u"d"_s, e = u"e"_s;
    // With a selected and nothing multi-selected, ctrl on c gives {a, c}: the selected one is
    // taken in first, or the user would lose it. Shift from b to d gives {b, c, d} and leaves b
    // selected, so a further shift click extends from the same anchor. A range replaces the
    // earlier set, as {a, e} shows. Without an anchor in the list there is no range, and the click
    // counts as a plain one.
    const Case cases[] = {
        {"plain click clears", a, {a, b}, c, {}, c, {}},
        {"ctrl takes the selected one in first", a, {}, c, M::ControlModifier, c, {a, c}},
        {"ctrl without a selection", {}, {}, c, M::ControlModifier, c, {c}},
        {"ctrl removes a chosen one", c, {a, c}, a, M::ControlModifier, a, {c}},
        {"ctrl wins over shift", a, {}, b, M::ControlModifier | M::ShiftModifier, b, {a, b}},
        {"shift down from the anchor", b, {}, d, M::ShiftModifier, b, {b, c, d}},
        {"shift up replaces the range", d, {a, e}, b, M::ShiftModifier, d, {b, c, d}},
        {"shift without an anchor is a plain click", {}, {a}, c, M::ShiftModifier, c, {}},
        {"shift from an anchor not listed", u"z"_s, {}, c, M::ShiftModifier, c, {}},
    };
    // The model is shared by all cases, so both values are set anew each time and no case depends
    // on the one before.
    for (const auto& test : cases) {
        model.setSelectedReviewID(test.selected);
        model.setMultiSelection(test.multi);
        model.documents().click(test.clicked, items, test.keys);
        EXPECT_EQ(model.selectedReviewID(), test.selectedAfter) << test.name;
        EXPECT_EQ(model.multiSelection(), test.multiAfter) << test.name;
    }
}

TEST(ListSavedSearch, TheTrimmedLineIsSavedOnceAndCaseCounts) {
    SampleModel sample;
    AppModel& model = sample.model;
    model.go(Section::library);
    const auto before = model.documents().savedSearches().size();

    // A line of blanks is empty once trimmed: nothing is saved and no toast appears.
    model.documents().setSearch(QStringLiteral(" \t "));
    model.documents().saveCurrentSearch();
    EXPECT_EQ(model.documents().savedSearches().size(), before);
    EXPECT_TRUE(model.toast().isEmpty());

    model.documents().setSearch(QStringLiteral("  hosting 2026\t"));
    model.documents().saveCurrentSearch();
    auto saved = model.documents().savedSearches();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back().query, "hosting 2026");
    EXPECT_EQ(saved.back().name, "hosting 2026");
    // The id is a UUID in text form, 36 characters with its hyphens, and holds no lower-case
    // letters.
    EXPECT_EQ(saved.back().id.size(), 36u);
    EXPECT_EQ(QString::fromStdString(saved.back().id).toUpper().toStdString(), saved.back().id);
    EXPECT_EQ(model.toast(), QStringLiteral("Saved under Searches in the sidebar."));

    // The toast is cleared so that an empty one below proves that the repeated save said nothing.
    model.setToast({});
    model.documents().setSearch(QStringLiteral("hosting 2026"));
    model.documents().saveCurrentSearch();
    EXPECT_EQ(model.documents().savedSearches().size(), before + 1);
    EXPECT_TRUE(model.toast().isEmpty());
    model.documents().setSearch(QStringLiteral("Hosting 2026"));
    model.documents().saveCurrentSearch();
    EXPECT_EQ(model.documents().savedSearches().size(), before + 2);
}

// Whose notes count depends on the profile: the owner sees the accountant's, the accountant sees
// the owner's. A document without such notes has no entry at all, so the expected maps hold one
// document each.
TEST(ListOpenNotes, CountsTheOtherPartysUnresolvedNotesPerDocument) {
    SampleModel sample;
    AppModel& model = sample.model;
    ASSERT_FALSE(model.review().empty());
    const std::string first = model.review().front().id();
    const std::string second = model.review().back().id();
    // The rows go straight into the table, past the model, which is why the counts are compared
    // only after a reload. `n` keeps the ids apart.
    const auto note = [&](const std::string& document, const char* role, int resolved, int n) {
        sample.sql(
            "INSERT INTO annotation (id, document_id, author, role, text, resolved, "
            "created_at) VALUES (?, ?, 'x', ?, 'Check the VAT', ?, '2026-10-20T10:00:00Z')",
            {newID(900 + n), document, std::string(role), static_cast<std::int64_t>(resolved)});
    };
    note(first, "accountant", 0, 1);
    note(first, "accountant", 0, 2);
    note(first, "accountant", 1, 3); // resolved
    note(second, "owner", 0, 4);     // the owner's own note
    model.reload();
    EXPECT_EQ(model.business().openNotes(),
              (BusinessFacet::NoteCounts{{QString::fromStdString(first), 2}}));

    // The same four notes now give the opposite picture: the three by the accountant are the
    // reader's own, and only the owner's note on the second document is left.
    model.setProfile(Profile::accountant("Jo"));
    model.reload();
    EXPECT_EQ(model.business().openNotes(),
              (BusinessFacet::NoteCounts{{QString::fromStdString(second), 1}}));
}

TEST(ListEmailSelection, TheDraftCarriesTheMultiSelectionInQueueOrderElseTheSelectedDocument) {
    SampleModel sample;
    AppModel& model = sample.model;
    const auto queue = sample.queueIDs();
    ASSERT_GE(queue.size(), 3u);
    model.setSelectedReviewID(QString::fromStdString(queue[1]));
    model.documents().emailSelection();
    const auto draftIDs = [&] {
        std::vector<std::string> ids;
        for (const auto& document : model.emails().emailDraft()->documents)
            ids.push_back(document.id);
        return ids;
    };
    ASSERT_TRUE(model.emails().emailDraft());
    EXPECT_EQ(draftIDs(), std::vector<std::string>{queue[1]});

    // The ids are given in reverse, yet the draft follows the queue. queue[1] is still the
    // selected document but stays out, because a multi-selection takes its place.
    model.setMultiSelection({QString::fromStdString(queue[2]), QString::fromStdString(queue[0])});
    model.documents().emailSelection();
    EXPECT_EQ(draftIDs(), (std::vector<std::string>{queue[0], queue[2]}));

    // The old draft is removed first; otherwise it would still be there and hide whether the last
    // call made one.
    model.emails().setEmailDraft({});
    model.setMultiSelection({});
    model.setSelectedReviewID({});
    model.documents().emailSelection();
    EXPECT_FALSE(model.emails().emailDraft());
}

TEST(ListMerge, JoinsThePagesIntoANewDocumentInReviewAndKeepsTheOriginals) {
    SampleModel sample;
    AppModel& model = sample.model;
    // Two printed invoices the intake keeps, taken in beside the sample's.
    std::vector<std::string> pdfs;
    for (int number : {7001, 7002}) {
        IngestItem item(tools_fixture::invoicesPDF(1, number), "invoice.pdf",
                        DocumentRecord::OriginKind::manual);
        // The pipeline writes to the store directly, so the model learns of both documents only
        // through the reload below. Each must come back as created, or there would be no two
        // documents to merge.
        const auto outcome = Pipeline(sample.store()).ingest(item, sample.clock->now());
        ASSERT_TRUE(outcome.asCreated());
        pdfs.push_back(outcome.asCreated()->documentID);
    }
    model.reload();
    const QStringList chosen{QString::fromStdString(pdfs[0]), QString::fromStdString(pdfs[1])};
    // Taken before the merge, to show afterwards that the original was left as it was.
    const auto statusBefore = sample.document(pdfs[0]).status;
    model.setMultiSelection({chosen[0], chosen[1]});
    model.go(Section::library);

    model.signing().merge({chosen[0]}); // one document is no merge
    EXPECT_TRUE(model.busy().isEmpty());

    // The merge ends after the call has returned: one busy entry stands for it until then, and the
    // wait runs the event loop so that it can finish.
    model.signing().merge(chosen);
    EXPECT_EQ(model.busy().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.busy().isEmpty(); }, 20'000));
    // The message is read only when the assertion fails, which is when blocked() holds a value.
    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_TRUE(model.multiSelection().isEmpty());
    // The finished merge moves from the library to review and selects the new document, so the
    // selection is where its id can be read.
    const QString made = model.selectedReviewID();
    EXPECT_FALSE(chosen.contains(made));
    const auto queue = sample.queueIDs();
    EXPECT_NE(std::find(queue.begin(), queue.end(), made.toStdString()), queue.end());
    EXPECT_EQ(model.toast(), QStringLiteral("Merged 2 documents into a new one, in review. The "
                                            "originals stay as they are."));
    EXPECT_EQ(sample.document(pdfs[0]).status, statusBefore);
    EXPECT_EQ(sample.document(made.toStdString()).status, Status::needsReview);
}

TEST(ListOpenInMail, ThisPlatformCannotOpenOneMessage) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    Search::Email email{};
    // A message id is given, so the refusal does not come from an email that cannot be identified.
    email.messageIDHeader = "<a@b>";
    EXPECT_FALSE(model.documents().openInMail(email));
}

} // namespace list_model_operations_test
} // namespace rz
