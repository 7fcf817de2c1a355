#include "Documents/DocumentsFacet.h"
#include "Intake/IntakeFacet.h"
#include "ModelOverStore.h"
#include "Review/ReviewFacet.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// The program reads the library for another kind or search on the worker
// pool: what it shows once read must be what the read in place shows, the
// last request must win over one still running, and a reload must win over
// both.
namespace rz {
namespace library_in_background_test {

using model_over_store::ModelOverStore;
using model_over_store::testServices;

AppServices inBackground() {
    AppServices services = testServices();
    services.libraryInBackground = true;
    return services;
}

std::vector<std::string> ids(const AppModel::ReviewItems& items) {
    std::vector<std::string> found;
    for (const ReviewItem& item : items) {
        found.push_back(item.id());
    }
    return found;
}

bool readDone(AppModel& model) {
    return QTest::qWaitFor([&] { return !model.documents().libraryReading(); }, 30'000);
}

struct Step {
    const char* what;
    std::function<void(AppModel&)> run;
};

void search(AppModel& model, const char* line) {
    model.documents().setSearch(QString::fromUtf8(line));
    model.documents().runSearch();
}

TEST(LibraryInBackground, ShowsWhatTheReadInPlaceShows) {
    // Two models over one store: the tests' own, and the program's way.
    ModelOverStore inPlace;
    AppModel model(inBackground());
    model.setStore(inPlace.model.store());
    model.reload();
    const std::vector<Step> steps{
        {"the library", [](AppModel& m) { m.go(Section::library); }},
        {"receipts", [](AppModel& m) { m.documents().showLibrary(DocumentRecord::Kind::receipt); }},
        {"a search", [](AppModel& m) { search(m, "kind:invoice"); }},
        {"a search with words", [](AppModel& m) { search(m, "october"); }},
        {"a search finding nothing", [](AppModel& m) { search(m, "zzqqxx"); }},
        {"the search cleared", [](AppModel& m) { search(m, ""); }},
        {"the library again", [](AppModel& m) { m.go(Section::library); }},
    };
    for (const Step& step : steps) {
        step.run(inPlace.model);
        step.run(model);
        EXPECT_EQ(model.section(), inPlace.model.section()) << step.what;
        ASSERT_TRUE(readDone(model)) << step.what;
        EXPECT_EQ(ids(model.documents().library()), ids(inPlace.model.documents().library()))
            << step.what;
        // The library's count, which the count line shows without a search
        // (a search's rows come without it, and ending the search reads it).
        if (!inPlace.model.documents().searchHits) {
            EXPECT_EQ(model.documents().libraryListed(), inPlace.model.documents().libraryListed())
                << step.what;
        }
        EXPECT_EQ(model.selectedLibraryID(), inPlace.model.selectedLibraryID()) << step.what;
        EXPECT_EQ(model.documents().searchSnippets(), inPlace.model.documents().searchSnippets())
            << step.what;
        EXPECT_EQ(model.documents().searchInterpretation(),
                  inPlace.model.documents().searchInterpretation())
            << step.what;
    }
}

TEST(LibraryInBackground, TheLastRequestWinsAndAReloadWinsOverAReadStillRunning) {
    ModelOverStore over;
    AppModel model(inBackground());
    model.setStore(over.model.store());
    model.reload();
    model.go(Section::library);
    ASSERT_TRUE(readDone(model));
    const std::vector<std::string> everything = ids(model.documents().library());
    ASSERT_GT(everything.size(), 2u);

    // Receipts asked for, then every kind again before the first came back.
    model.documents().showLibrary(DocumentRecord::Kind::receipt);
    EXPECT_TRUE(model.documents().libraryReading());
    EXPECT_EQ(ids(model.documents().library()), everything)
        << "the list keeps its rows while reading";
    model.documents().showLibrary(std::nullopt);
    ASSERT_TRUE(readDone(model));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(model.documents().library()), everything);

    // A reload reads the library again after the rest: the read it
    // overtook, taken before the change, is dropped.
    model.documents().showLibrary(DocumentRecord::Kind::receipt);
    over.sql("UPDATE document SET status = 'rejected' WHERE kind = 'receipt'");
    model.reload();
    EXPECT_TRUE(model.documents().libraryReading());
    ASSERT_TRUE(readDone(model));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.documents().library().empty()) << "every receipt is rejected now";
    EXPECT_EQ(model.documents().libraryListed(), 0);
}

// The business's counts of documents, kinds and origins are read on the
// worker pool after a reload of the business already shown: the last ones
// stand until they land, a reload's read overtaken by the next is dropped,
// and what lands is what the read in place counts.
TEST(LibraryInBackground, TheCountsOfAReloadLandAfterItAsTheReadInPlaceCounts) {
    ModelOverStore inPlace;
    AppModel model(inBackground());
    model.setStore(inPlace.model.store());
    model.reload();
    ASSERT_TRUE(readDone(model));
    // The first reload of a business reads them with the rest.
    EXPECT_EQ(model.documentCount(), inPlace.model.documentCount());
    EXPECT_EQ(model.kindCounts(), inPlace.model.kindCounts());
    EXPECT_EQ(model.intake().sourceStats(), inPlace.model.intake().sourceStats());

    const qint64 before = model.documentCount();
    ASSERT_FALSE(inPlace.model.review().empty());
    inPlace.model.reviewing().reject(QString::fromStdString(inPlace.model.review().front().id()),
                                     false, QStringLiteral("a copy"));
    inPlace.model.reload();
    ASSERT_EQ(inPlace.model.documentCount(), before - 1);
    model.reload();
    EXPECT_EQ(model.documentCount(), before) << "the last counts stand until the new land";
    model.reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.documentCount() == before - 1; }, 30'000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.documentCount(), inPlace.model.documentCount());
    EXPECT_EQ(model.kindCounts(), inPlace.model.kindCounts());
    EXPECT_EQ(model.intake().sourceStats(), inPlace.model.intake().sourceStats());
}

// What counts a model shows is its own: a model made where an earlier one
// was, over the same store and business, still reads its first counts with
// the rest of its first reload.
TEST(LibraryInBackground, AModelMadeWhereAnEarlierOneWasReadsItsFirstCountsWithTheRest) {
    ModelOverStore over;
    std::optional<AppModel> model;
    model.emplace(inBackground());
    model->setStore(over.model.store());
    model->reload();
    ASSERT_TRUE(readDone(*model));
    ASSERT_GT(model->documentCount(), 0);
    const AppModel* earlier = &*model;
    model.reset();
    model.emplace(inBackground());
    ASSERT_EQ(&*model, earlier) << "the later model stands where the earlier one stood";
    model->setStore(over.model.store());
    model->reload();
    EXPECT_EQ(model->documentCount(), over.model.documentCount());
    EXPECT_EQ(model->kindCounts(), over.model.kindCounts());
    EXPECT_EQ(model->intake().sourceStats(), over.model.intake().sourceStats());
    ASSERT_TRUE(readDone(*model));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

} // namespace library_in_background_test
} // namespace rz
