/*
 * Decides which buttons, keys and hint a document's actions bar offers, and carries the actions
 * out. The functions in detail_actions work from a small Subject taken from the item, so their
 * rules need no model. The presenter looks the item up by id, runs it through those functions on
 * each model update and tells QML the values that differ. A key comes back through press(), which
 * tests it against the same rules before calling the model or signalling the pane.
 */
#include "Detail/DetailActions.h"

#include "Documents/DocumentsFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace detail_actions {

namespace {

// The result points into the given vector, so it must not be kept past a change of that list. Null
// means no item has the id.
const ReviewItem* detailActionsItemIn(const std::vector<ReviewItem>& items, const std::string& id) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ReviewItem& item) { return item.id() == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

Subject subjectOf(const ReviewItem& item) {
    return Subject{item.document.status, item.document.frozen, item.isPossibleDuplicate(),
                   item.document.originalPath.has_value()};
}

const ReviewItem* shownItem(const AppModel& model, const QString& documentID) {
    if (documentID.isEmpty()) {
        return nullptr;
    }
    const std::string id = documentID.toStdString();
    // The queue is searched first, so a document listed in both places is shown from its review
    // entry.
    if (const ReviewItem* queued = detailActionsItemIn(model.review(), id)) {
        return queued;
    }
    return detailActionsItemIn(model.documents().library(), id);
}

Buttons buttons(const Subject& subject) {
    using Status = DocumentRecord::Status;
    const bool inReview = subject.status == Status::needsReview;
    // Frozen blocks editing only. A frozen document in review gives {true, false, true}: it can
    // still be approved or rejected.
    const bool canEdit =
        !subject.frozen && (subject.status == Status::needsReview || subject.status == Status::approved);
    return Buttons{inReview, canEdit, inReview};
}

std::vector<std::string> keys(const Subject& subject) {
    using Status = DocumentRecord::Status;
    const bool inReview = subject.status == Status::needsReview;
    const Buttons shown = buttons(subject);
    std::vector<std::string> live;
    if (shown.approve) {
        live.emplace_back("A");
    }
    if (shown.edit) {
        live.emplace_back("E");
    }
    if (inReview) {
        live.emplace_back("R");
        live.emplace_back("N");
        if (subject.possibleDuplicate) {
            live.emplace_back("D");
        }
        live.emplace_back("Ctrl+Return");
    }
    // This test is wider than the one for E: any status but rejected will do, as long as the
    // document isn't frozen.
    if (subject.status != Status::rejected && !subject.frozen) {
        live.emplace_back("C");
        live.emplace_back("V");
    }
    if (subject.hasOriginal) {
        live.emplace_back("Space");
    }
    // These keys don't depend on the document's state, so the list is never empty.
    for (const char* always : {"P", "J", "K", "Down", "Up"}) {
        live.emplace_back(always);
    }
    return live;
}

namespace {

bool latinLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The key letters of a hint ("J / K", "C") each kept in their own order
// inside a right-to-left line, so that a key stays beside what it does.
std::string withKeysIsolated(const std::string& line) {
    if (!Interface::writesRightToLeft()) {
        return line;
    }
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        // Bytes that aren't Latin letters are copied one at a time, which leaves multi-byte UTF-8
        // characters intact.
        if (!latinLetter(line[at])) {
            out += line[at++];
            continue;
        }
        std::size_t end = at;
        while (end < line.size()) {
            // Letters joined by " / " form one run. In "J / K next", end goes from 1 to 4 over the
            // slash, then to 5 past K, and stops at the next space: "J / K" is isolated as a
            // whole. The slash is taken in only when a letter follows it.
            if (latinLetter(line[end])) {
                ++end;
            } else if (line.compare(end, 3, " / ") == 0 && end + 3 < line.size() &&
                       latinLetter(line[end + 3])) {
                end += 3;
            } else {
                break;
            }
        }
        out += Interface::isolated(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// A line of key hints too long for its row goes on over a second line
// between two hints, never between a key and what it does: every space is
// kept but the one that ends a separator.
std::string brokenOnlyBetweenHints(const std::string& line) {
    const std::string separator = Interface::separator(); // ends in a space
    // The separator's last space is cut off before the rest is made unbroken, then added back
    // plain, as the one place where the line may wrap.
    const std::string between =
        Interface::unbroken(std::string_view(separator).substr(0, separator.size() - 1)) + " ";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(separator, from)) != std::string::npos;
         from = at + separator.size()) {
        out += Interface::unbroken(std::string_view(line).substr(from, at - from)) + between;
    }
    // The last hint has no separator after it and is added here; a line without separators passes
    // through this step alone.
    return out + Interface::unbroken(std::string_view(line).substr(from));
}

} // namespace

std::string hint(const Subject& subject) {
    if (subject.status == DocumentRecord::Status::needsReview) {
        return brokenOnlyBetweenHints(withKeysIsolated(
            L("J / K next · prev · C category · V VAT · Space page", {},
              "Detail pane, actions bar: the keys of the review; keep the key letters")));
    }
    return brokenOnlyBetweenHints(withKeysIsolated(
        L("J / K next · prev · Space page", {},
          "Detail pane, actions bar: the keys of a decided document; keep the key letters")));
}

int arrangement(double available, double buttons, double links, double hint) {
    // Between the parts of one row, 10; the links sit 4 in from their place;
    // at least 8 of free space before the hint.
    constexpr double gap = 10;
    constexpr double linksInset = 4;
    constexpr double linksGap = 14;
    constexpr double leastSpace = 8;
    // The hint's width and the free space before it are counted in every case; buttons and links
    // add their gaps only when shown.
    double row = leastSpace + gap + hint;
    if (buttons > 0) {
        row += buttons + gap;
    }
    if (links > 0) {
        row += linksInset + links + gap;
    }
    if (row <= available) {
        return 1;
    }
    // With buttons 200, links 100 and hint 150, one row needs 168 + 210 + 114 = 492, so a width of
    // 500 gives 1. The lower row needs 100 + 14 + 8 + 14 + 150 = 286, so 400 gives 2 and 280 gives
    // 3. The answer 3 is the last resort and is not checked for fit.
    const double lower = (links > 0 ? links + linksGap : 0) + leastSpace + linksGap + hint;
    if (buttons <= available && lower <= available) {
        return 2;
    }
    return 3;
}

} // namespace detail_actions

DetailActionsPresenter::DetailActionsPresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::storeChanged,
                      &AppModel::editingChanged, &AppModel::lettersActiveChanged},
                     parent) {
    // The hint is a kept value, so a language change has to work it out again; a bare change
    // signal would have QML read the old text.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &DetailActionsPresenter::modelUpdated);
}

void DetailActionsPresenter::modelUpdated() {
    using P = DetailActionsPresenter;
    // With no item, the buttons turn false and the keys and hint turn empty, while editing and
    // lettersActive still follow the model.
    tell(found_, item() != nullptr, &P::foundChanged);
    tell(showsApprove_, showsApproveNow(), &P::showsApproveChanged);
    tell(showsEdit_, showsEditNow(), &P::showsEditChanged);
    tell(showsReject_, showsRejectNow(), &P::showsRejectChanged);
    tell(editing_, model_ && model_->editing(), &P::editingChanged);
    tell(lettersActive_, model_ && model_->lettersActive(), &P::lettersActiveChanged);
    tell(keys_, keysNow(), &P::keysChanged);
    tell(hint_, hintNow(), &P::hintChanged);
}

void DetailActionsPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    // Stored before the update, because the values worked out there find their item by this id.
    documentID_ = id;
    Q_EMIT documentIDChanged();
    updateWithModel();
}

const ReviewItem* DetailActionsPresenter::item() const {
    return model_ ? detail_actions::shownItem(*model_, documentID_) : nullptr;
}

bool DetailActionsPresenter::showsApproveNow() const {
    const ReviewItem* shown = item();
    return shown && detail_actions::buttons(detail_actions::subjectOf(*shown)).approve;
}

bool DetailActionsPresenter::showsEditNow() const {
    const ReviewItem* shown = item();
    return shown && detail_actions::buttons(detail_actions::subjectOf(*shown)).edit;
}

bool DetailActionsPresenter::showsRejectNow() const {
    const ReviewItem* shown = item();
    return shown && detail_actions::buttons(detail_actions::subjectOf(*shown)).reject;
}

QVariantList DetailActionsPresenter::keysNow() const {
    const ReviewItem* shown = item();
    QVariantList live;
    // A found item implies a model, so model_ needs no null test of its own here.
    if (!shown || !model_->lettersActive()) {
        return live;
    }
    for (const std::string& key : detail_actions::keys(detail_actions::subjectOf(*shown))) {
        const QString name = QString::fromStdString(key);
        QStringList sequences{name};
        // The keypad's Enter approves as Return does.
        if (key == "Ctrl+Return") {
            sequences << QStringLiteral("Ctrl+Enter");
        }
        // The key is the name press() understands, while the sequences are what the shortcut
        // listens for. Ctrl+Enter is only a sequence: handed to press() as a key it would do
        // nothing.
        live.append(
            QVariantMap{{QStringLiteral("key"), name}, {QStringLiteral("sequences"), sequences}});
    }
    return live;
}

QString DetailActionsPresenter::hintNow() const {
    const ReviewItem* shown = item();
    return shown ? QString::fromStdString(detail_actions::hint(detail_actions::subjectOf(*shown)))
                 : QString();
}

void DetailActionsPresenter::approve() {
    if (!model_ || documentID_.isEmpty()) {
        return;
    }
    model_->setEditing(false);
    model_->reviewing().approve(documentID_);
}

void DetailActionsPresenter::reject() {
    if (model_ && !documentID_.isEmpty()) {
        // This only sets the prompt for the document; the rejection itself is not made here.
        model_->reviewing().setRejecting(RejectPrompt{documentID_});
    }
}

void DetailActionsPresenter::notADocument() {
    if (model_ && !documentID_.isEmpty()) {
        // Unlike reject(), this rejects at once, with an empty text and no prompt.
        model_->reviewing().reject(documentID_, true, QString());
    }
}

void DetailActionsPresenter::press(const QString& key) {
    const ReviewItem* shown = item();
    if (!shown || !lettersActive()) {
        return;
    }
    // The keys are worked out again from the item as it is now, so a shortcut made for an earlier
    // state is ignored, such as D once the document is no longer a possible duplicate.
    const auto live = detail_actions::keys(detail_actions::subjectOf(*shown));
    const std::string pressed = key.toStdString();
    if (std::find(live.begin(), live.end(), pressed) == live.end()) {
        return;
    }
    // The operations take the id, never the item: it goes with the reload.
    const QString id = documentID_;
    if (pressed == "A" || pressed == "Ctrl+Return") {
        approve();
    } else if (pressed == "E") {
        Q_EMIT editPressed();
    } else if (pressed == "R") {
        reject();
    } else if (pressed == "N") {
        notADocument();
    } else if (pressed == "D") {
        model_->reviewing().compare(id);
    } else if (pressed == "C") {
        model_->setPicking(ReviewPicker{ReviewPicker::Kind::category, id});
    } else if (pressed == "V") {
        model_->setPicking(ReviewPicker{ReviewPicker::Kind::vat, id});
    } else if (pressed == "Space") {
        model_->setQuickLookID(id);
    } else if (pressed == "P") {
        Q_EMIT pagePressed();
    } else if (pressed == "J" || pressed == "Down") {
        model_->moveSelection(1);
    } else if (pressed == "K" || pressed == "Up") {
        model_->moveSelection(-1);
    }
}

} // namespace rz
