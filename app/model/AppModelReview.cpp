#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "model/AppModel.h"
#include "model/ReviewQueue.h"
#include "records/Record.h"

#include <algorithm>

namespace rz {

namespace {

// "fr" of "fr_FR", "ar" of "ar-MA@numbers=arab".
std::string reviewLanguageCode() {
    const auto locale = Interface::locale();
    const auto end = locale.find_first_of("_-@.");
    return end == std::string::npos ? locale : locale.substr(0, end);
}

} // namespace

ReviewItemContext AppModel::itemContext(const VendorMap* vendors) const {
    ReviewItemContext context;
    context.vendors = vendors ? vendors : &vendors_;
    context.languageCode = reviewLanguageCode();
    context.sentence = reasonSentence;
    context.longDate = [](LocalDate day) { return Duplicates::longDate(day); };
    return context;
}

// A reload passes the vendors of its own read, so that the first reload of a
// store names every vendor instead of waiting for the next one.
ReviewItem AppModel::item(const DocumentRecord& document, const EntityRecord& entity,
                          Connection& db, const VendorMap* vendors) {
    return reviewItem(document, entity, db, itemContext(vendors));
}

bool AppModel::queueOrder(const ReviewItem& first, const ReviewItem& second) {
    return rz::queueOrder(first, second);
}

AppModel::ReviewItems AppModel::visibleReview() const {
    return visibleQueue(review_, reviewFilter_ == ReviewFilter::duplicates);
}

void AppModel::moveSelection(int offset) {
    const auto selected =
        selectedReviewID_.isEmpty() ? std::nullopt : std::optional(selectedReviewID_.toStdString());
    if (const auto moved = movedSelection(visibleReview(), selected, offset)) {
        setSelectedReviewID(QString::fromStdString(*moved));
    }
}

} // namespace rz
