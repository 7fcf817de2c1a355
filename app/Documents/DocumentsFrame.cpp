/*
 * Works out what the detail pane shows: the selected document from the current section's list, or
 * the texts that stand in for one. The free functions hold the rules, and DocumentsFrame asks them
 * afresh on each read instead of keeping a copy, with defaults for when it has no model. It also
 * starts the tutorial when the screen is shown and brings it in line after each revision of the
 * model, through a connection that is renewed whenever the model changes.
 */
#include "Documents/DocumentsFrame.h"

#include "Documents/DocumentsFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <algorithm>

namespace rz {

namespace {

// The result points into items, so it must be used before that list changes. An empty id means no
// selection and is not looked up.
const ReviewItem* itemWithID(const std::vector<ReviewItem>& items, const QString& id) {
    if (id.isEmpty()) {
        return nullptr;
    }
    const std::string wanted = id.toStdString();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ReviewItem& item) { return item.id() == wanted; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

const ReviewItem* frameSelectedItem(const AppModel& model) {
    if (model.section() == Section::library) {
        return itemWithID(model.documents().library(), model.selectedLibraryID());
    }
    return itemWithID(model.review(), model.selectedReviewID());
}

bool frameWatchesNothingFound(const AppModel& model) {
    return model.section() == Section::review && model.review().empty() &&
           frameSelectedItem(model) == nullptr;
}

// The library's text comes first and does not depend on the count. Any other section, or none, is
// decided by the count: 0 gives "Nothing here yet", 1 or more gives "All done". A frame without a
// model passes no section and 0, and so gets the former.
FrameEmptyState frameEmptyState(const std::optional<Section>& section, std::int64_t documents) {
    if (section == Section::library) {
        return {QString::fromStdString(L("Pick a document")), QString()};
    }
    // A business with nothing in it yet has nothing done either.
    if (documents == 0) {
        return {QString::fromStdString(L("Nothing here yet")),
                QString::fromStdString(L("Documents you add, and those your mailboxes and "
                                         "folders bring, wait here to be reviewed."))};
    }
    return {QString::fromStdString(L("All done")),
            QString::fromStdString(L("Everything that came in is in the ledger."))};
}

QString frameDocumentLine(const ReviewItem& item) {
    return QString::fromStdString(Format::kind(item.document.kind) + Interface::separator() +
                                  Format::shortDate(item.document.docDate));
}

bool frameShowsPage(const AppModel& model) {
    const auto& preferences = model.services().preferences;
    const auto stored = preferences ? preferences->value(showPageKey) : std::nullopt;
    // Only a stored boolean false hides the page. Missing preferences, a key never written and a
    // value of another type all count as true, and the type is tested before get<bool>() is
    // called.
    return !stored || !stored->is_boolean() || stored->get<bool>();
}

DocumentsFrame::DocumentsFrame(QObject* parent)
    : ModelPresenter({&AppModel::sectionChanged, &AppModel::reviewChanged,
                      &DocumentsFacet::libraryChanged, &AppModel::selectedReviewIDChanged,
                      &AppModel::selectedLibraryIDChanged, &AppModel::revisionChanged,
                      &DocumentsFacet::libraryReadingChanged, &AppModel::documentCountChanged},
                     parent) {
    // The texts and the document line are made in the current language, so a change of language
    // must announce the properties again even though the model stays the same.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &DocumentsFrame::changed);
    connect(this, &ModelPresenter::modelChanged, this, [this] {
        // The connection to the former model is dropped first; otherwise its reloads would still
        // reach reloaded(), which acts on the new model. The first time round the handle is empty
        // and there is nothing to disconnect.
        disconnect(revision_);
        if (model_) {
            revision_ =
                connect(model_, &AppModel::revisionChanged, this, &DocumentsFrame::reloaded);
        }
    });
}

QString DocumentsFrame::selectedID() const {
    const ReviewItem* item = model_ ? frameSelectedItem(*model_) : nullptr;
    return item ? QString::fromStdString(item->id()) : QString();
}

bool DocumentsFrame::choosing() const {
    return model_ && model_->section() == Section::library && model_->documents().libraryReading();
}

QString DocumentsFrame::selectedVendor() const {
    const ReviewItem* item = model_ ? frameSelectedItem(*model_) : nullptr;
    return item ? QString::fromStdString(item->vendor) : QString();
}

QString DocumentsFrame::selectedLine() const {
    const ReviewItem* item = model_ ? frameSelectedItem(*model_) : nullptr;
    return item ? frameDocumentLine(*item) : QString();
}

bool DocumentsFrame::watchesNothingFound() const {
    return model_ && frameWatchesNothingFound(*model_);
}

QString DocumentsFrame::emptyTitle() const {
    return frameEmptyState(model_ ? model_->section() : std::nullopt,
                           model_ ? model_->documentCount() : 0)
        .title;
}

QString DocumentsFrame::emptyBelow() const {
    return frameEmptyState(model_ ? model_->section() : std::nullopt,
                           model_ ? model_->documentCount() : 0)
        .below;
}

void DocumentsFrame::shown() {
    if (model_) {
        model_->setup().startTutorialIfPending();
    }
}

QVariant DocumentsFrame::nothingFound() const {
    if (!model_) {
        return {};
    }
    const auto messages = model_->setup().nothingFoundYet(model_->services().clock->now());
    // A count of 0 is still a valid value for QML and differs from the invalid QVariant, which
    // arrives there as undefined.
    return messages ? QVariant::fromValue(static_cast<qint64>(*messages)) : QVariant();
}

bool DocumentsFrame::showsPage() const {
    // Without a model the page shows, the same default as for a preference never written.
    return !model_ || frameShowsPage(*model_);
}

void DocumentsFrame::reloaded() {
    if (model_) {
        model_->setup().advanceTutorial(false);
        model_->setup().startTutorialIfPending();
    }
}

} // namespace rz
