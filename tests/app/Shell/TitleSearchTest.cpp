/*
 * Checks the title bar's search field against the sample model: typed text reaches the model at
 * once, while the search itself waits for a 180 ms pause in typing. A fake timer queue replaces
 * real time, so tests step to the exact millisecond. Submitting skips the wait, and focus and
 * filter requests pass between field and model as flags and counters.
 */
#include "Shell/TitleSearch.h"

#include "Documents/DocumentsFacet.h"
#include "app/model/FakeDelayedCalls.h"
#include "app/model/SampleModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace title_search_test {

using namespace std::chrono_literals;
using fake_delays::FakeDelayedCalls;

// The search field over the sample business, its typing pause on a clock the
// test moves.
class TitleSearchTest : public ::testing::Test {
protected:
    // The fake delays go in before the field gets its model, so a search started by the field
    // can't land on a real timer.
    TitleSearchTest() {
        sample.model.documents().searchTask.setDelays(delays);
        field = std::make_unique<TitleSearch>();
        field->setModel(&sample.model);
    }

    // The placeholder keeps "no search has run" apart from a search for empty text.
    QString searched() const {
        return sample.model.documents().searchedText.value_or(QStringLiteral("∅"));
    }

    sample_model::SampleModel sample;
    std::shared_ptr<FakeDelayedCalls> delays = std::make_shared<FakeDelayedCalls>();
    // Declared last, so the field is destroyed before the model it uses. A pointer lets a test end
    // the field early.
    std::unique_ptr<TitleSearch> field;
};

// "Atl" at 0 ms would be due at 180 and "Atlas" at 100 ms is due at 280. At 279 nothing has run,
// so the first wait was dropped; one more millisecond runs the search.
TEST_F(TitleSearchTest, TypingSearchesOnceThePauseEnds) {
    const QString before = searched();
    EXPECT_FALSE(sample.model.documents().searchTask.waiting())
        << "showing the field starts nothing";

    field->setText(QStringLiteral("Atl"));
    EXPECT_EQ(sample.model.documents().search(), QStringLiteral("Atl"));
    delays->advance(100ms);
    field->setText(QStringLiteral("Atlas"));
    delays->advance(179ms);
    EXPECT_EQ(searched(), before) << "each keystroke waits anew";
    delays->advance(1ms);
    EXPECT_EQ(searched(), QStringLiteral("Atlas"));
    EXPECT_FALSE(sample.model.documents().searchTask.waiting());
}

TEST_F(TitleSearchTest, ATextSetByTheModelIsSearchedTooButOnlyWhileTheFieldShows) {
    QSignalSpy text(field.get(), &TitleSearch::textChanged);
    sample.model.documents().setSearch(QStringLiteral("internet"));
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("internet"));
    delays->advance(180ms);
    EXPECT_EQ(searched(), QStringLiteral("internet"));

    // With the field gone, a new search text in the model starts no wait.
    field.reset();
    sample.model.documents().setSearch(QStringLiteral("rent"));
    EXPECT_FALSE(sample.model.documents().searchTask.waiting());
}

TEST_F(TitleSearchTest, ReturnSearchesAtOnceAndShowsTheLibrary) {
    field->setText(QStringLiteral("Atlas"));
    field->submit();
    EXPECT_EQ(searched(), QStringLiteral("Atlas"));
    EXPECT_EQ(sample.model.section(), Section::library);
    EXPECT_FALSE(sample.model.documents().searchTask.waiting()) << "the waiting search was dropped";

    // Submitting only spaces goes to the review section instead of the library.
    field->setText(QStringLiteral("  "));
    field->submit();
    EXPECT_EQ(sample.model.section(), Section::review);
}

TEST_F(TitleSearchTest, TellsFocusAndAsksForFiltersAndFocus) {
    QSignalSpy focused(&sample.model, &AppModel::searchFocusedChanged);
    field->setFocused(true);
    field->setFocused(true);
    EXPECT_TRUE(sample.model.searchFocused());
    EXPECT_EQ(focused.count(), 1);
    field->setFocused(false);
    EXPECT_FALSE(sample.model.searchFocused());

    // A counter, not a flag: two equal requests raise it by two, so the second one isn't lost.
    const auto filters = sample.model.documents().addFilterRequest();
    field->requestAddFilter();
    field->requestAddFilter();
    EXPECT_EQ(sample.model.documents().addFilterRequest(), filters + 2);

    QSignalSpy focusRequested(field.get(), &TitleSearch::focusRequested);
    sample.model.documents().setFocusSearchRequest(sample.model.documents().focusSearchRequest() +
                                                   1);
    EXPECT_EQ(focusRequested.count(), 1);

    // A field made after the request does not take it as new.
    TitleSearch later;
    // The spy is attached before setModel(), so a signal sent while the model is being taken over
    // would be counted.
    QSignalSpy laterRequested(&later, &TitleSearch::focusRequested);
    later.setModel(&sample.model);
    EXPECT_EQ(laterRequested.count(), 0);
}

} // namespace title_search_test
} // namespace rz
