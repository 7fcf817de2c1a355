/*
 * Runs a short guided tour over the documents waiting in review. Starting it boils the queue down
 * to candidates, lets ReviewTutorial plan steps from them and selects the first step's document;
 * advancing passes over steps whose document has left the queue and ends the tour when none
 * remains. Progress lives in tutorial_ as the steps and a current index, while the lasting done
 * mark goes through the store. The coach functions turn a single step into its text and the name
 * of what it points at.
 */
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/ReasonText.h"

#include <array>
#include <cmath>
#include <set>

namespace rz {

namespace {

// The extracted fields whose confidence says whether a document reads as
// all green, in the order they are looked at.
constexpr std::array<const char*, 6> confidenceFields{"vendor", "doc_number", "doc_date",
                                                      "net",    "vat",        "total"};

// Gives the planner an item's id, the field of each reason and the lowest confidence among the
// listed fields; a score under another name has no influence.
ReviewTutorial::Candidate tutorialCandidate(const ReviewItem& item) {
    ReviewTutorial::Candidate candidate;
    candidate.id = item.id();
    for (const ReviewItem::Reason& reason : item.reasons) {
        candidate.reasonFields.push_back(reason.field);
    }
    std::optional<double> lowest;
    for (const char* field : confidenceFields) {
        const auto found = item.confidence.find(field);
        if (found != item.confidence.end() && (!lowest || found->second < *lowest)) {
            lowest = found->second;
        }
    }
    // With none of the listed fields scored, lowestConfidence keeps its default. Scores of 0.96
    // and 0.875 leave 0.875 as the lowest, and 87.5 becomes 88.
    if (lowest) {
        // Whole percent, halves away from zero.
        candidate.lowestConfidence = std::llround(*lowest * 100);
    }
    return candidate;
}

} // namespace

void SetupFacet::startTutorialIfPending() {
    // The store test must come before isPending, which dereferences the store. Returning here
    // changes nothing, so a later call can still start the tour.
    if (tutorial_ || !model().store() || model().section() != Section::review ||
        model().profile().isAccountant() || model().review().empty() ||
        !ReviewTutorial::isPending(*model().store())) {
        return;
    }
    std::vector<ReviewTutorial::Candidate> candidates;
    candidates.reserve(model().review().size());
    for (const ReviewItem& item : model().review()) {
        candidates.push_back(tutorialCandidate(item));
    }
    auto steps = ReviewTutorial::plan(candidates, model().settings().autoApproveThreshold);
    if (steps.empty()) {
        return;
    }
    // Copied out before steps is moved from.
    const QString first = QString::fromStdString(steps.front().documentID);
    setTutorial(TutorialState{std::move(steps), 0});
    model().setMultiSelection({});
    model().setEditing(false);
    model().setSelectedReviewID(first);
}

// With next, the search begins at the following step; without it, at the current one, so the tour
// stays put while that document still waits. On step 1 of 0 to 3, with the document of step 2
// gone, next lands on step 3. Running off the end counts as finishing.
void SetupFacet::advanceTutorial(bool next) {
    if (!tutorial_) {
        return;
    }
    std::set<std::string> waiting;
    for (const ReviewItem& item : model().review()) {
        waiting.insert(item.id());
    }
    const auto& steps = tutorial_->steps;
    for (auto index = tutorial_->index + (next ? 1 : 0);
         index >= 0 && index < static_cast<std::int64_t>(steps.size()); ++index) {
        const auto& step = steps[static_cast<std::size_t>(index)];
        if (!waiting.contains(step.documentID)) {
            continue;
        }
        if (index != tutorial_->index) {
            // Copied first: step refers into tutorial_, whose state the next call replaces.
            const QString documentID = QString::fromStdString(step.documentID);
            setTutorial(TutorialState{steps, index});
            model().setSelectedReviewID(documentID);
        }
        return;
    }
    endTutorial(true);
}

// Marks the tutorial done whether it was completed or left early; finished only decides whether
// the closing toast shows.
void SetupFacet::endTutorial(bool finished) {
    setTutorial(std::nullopt);
    if (model().store()) {
        try {
            ReviewTutorial::markDone(*model().store(), model().services().clock->now());
        } catch (const std::exception& error) {
            // The tutorial still goes away; its setting stays pending, so it
            // is offered again another time rather than never.
            Log::note("Tutorial not marked done", LogField::error(error));
        }
    }
    if (finished) {
        model().setToast(QString::fromStdString(L(
            "That's the loop. The rest of the queue works the same way; Ctrl+/ lists every key.")));
    }
}

QString SetupFacet::coachText(const ReviewTutorial::Step& step, bool pageShown) const {
    switch (step.lesson) {
    case ReviewTutorial::Lesson::allGreen:
        return QString::fromStdString(L("Everything is green. Press A (or Ctrl+Return) to approve: "
                                        "it goes in the ledger with the next number."));
    case ReviewTutorial::Lesson::check:
        // Calling the field highlighted holds only with the page on screen. Otherwise the text
        // points at the amber row, and a check step without a field gets the general wording.
        if (step.field && pageShown) {
            return QString::fromStdString(
                L("We weren't sure about %@. It's highlighted on the page. Press E to fix it, "
                  "then A to approve.",
                  {ReasonText::fieldName(step.field)}, "“the total”, “the date”"));
        }
        if (step.field) {
            return QString::fromStdString(
                L("We weren't sure about %@: its row is marked in amber. Press E to fix it, "
                  "then A to approve.",
                  {ReasonText::fieldName(step.field)},
                  "The page is hidden; “the total”, “the date”"));
        }
        return QString::fromStdString(L("This one stopped for a reason, written in amber. Check "
                                        "it, press E to fix what's wrong, then A to approve."));
    case ReviewTutorial::Lesson::category: {
        const auto found = model().item(QString::fromStdString(step.documentID));
        const std::string vendor = found ? Format::shortVendor(found->vendor) : std::string();
        return QString::fromStdString(
            L("Choose a category once (press C); Rizozazez Zudur will remember it for %@.",
              {vendor}, "A vendor"));
    }
    }
    return {};
}

// A check step on the field total gives "field:total"; one without a field points at approve, as
// an all-green step does.
QString SetupFacet::coachTarget(const ReviewTutorial::Step& step) {
    if (step.lesson == ReviewTutorial::Lesson::category) {
        return QStringLiteral("category");
    }
    if (step.lesson == ReviewTutorial::Lesson::check && step.field) {
        return QStringLiteral("field:") + QString::fromStdString(*step.field);
    }
    return QStringLiteral("approve");
}

// Has an answer only for an empty review queue in the review section. Mail progress or any busy
// entry counts as scanning.
std::optional<std::int64_t> SetupFacet::nothingFoundYet(Instant now) {
    if (!model().store() || model().section() != Section::review || !model().review().empty() ||
        model().profile().isAccountant()) {
        return std::nullopt;
    }
    const bool scanning = !model().intake().mailProgress().empty() || !model().busy().empty();
    return ReviewTutorial::nothingFound(*model().store(), scanning, now);
}

} // namespace rz
