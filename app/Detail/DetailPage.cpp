/*
 * Decides whether the page column beside the fields shows, how wide it is and what it says, and
 * hands that to QML. The free functions work only from the widths, frames and records they are
 * given; the class gathers those inputs from the model and the window. An update rebuilds the
 * cached texts, boxes and tutorial field in one pass and announces them with one signal. Whether
 * the column is wanted is not cached but read on demand, so a toggle goes through the stored
 * preference and has its own signal.
 */
#include "Detail/DetailPage.h"

#include "Detail/DetailFacet.h"
#include "Detail/LinksRow.h"
#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsFrame.h"
#include "Documents/FieldAttention.h"
#include "Original/OriginalDocument.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/Spoken.h"
#include "store/Store.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rz {

bool pageColumnShown(bool showPage, double paneWidth) {
    return showPage && paneWidth >= pageColumnMinimumWidth;
}

// At 800 the half, 400, is less than the 420 the fields leave, so it wins; at 700 the fields leave
// 320, which wins over 350. The outer max keeps a pane narrower than 380 from getting a negative
// width.
double pageColumnWidth(double paneWidth) {
    return std::max(std::min(paneWidth * 0.5, paneWidth - fieldsColumnRoom), 0.0);
}

PageToggle pageToggle(bool showPage, double paneWidth, const std::optional<PaneWindow>& window,
                      bool hasOriginal) {
    if (showPage && paneWidth >= pageColumnMinimumWidth) {
        return {.showPage = false, .frame = std::nullopt, .quickLook = false};
    }
    // From here on the column is hidden, either unwanted or short of room. Without a shortfall,
    // changing the choice is enough to show it.
    const double need = pageColumnMinimumWidth - paneWidth;
    if (!(need > 0)) {
        return {.showPage = true, .frame = std::nullopt, .quickLook = false};
    }
    // Rounded up because frames are whole pixels: a pane of 570.4 lacks 29.6, which becomes 30.
    const int grow = static_cast<int>(std::ceil(need));
    if (window && !window->fullScreen && window->available.isValid() &&
        window->available.width() >= window->frame.width() + grow) {
        const int width = window->frame.width() + grow + 1;
        // On a screen spanning 0 to 1440, a window at 500 that is 900 wide and lacks 50 becomes
        // 951 wide, and min(1440 - 951, 500) moves it left to 489. Starting at 100 it would stay
        // there.
        const int right = window->available.x() + window->available.width();
        const int x = std::min(right - width, window->frame.x());
        return {.showPage = true,
                .frame = QRect(x, window->frame.y(), width, window->frame.height()),
                .quickLook = false};
    }
    // The column stays wanted although it cannot show yet, so it appears once the pane becomes
    // wide enough.
    return {.showPage = true, .frame = std::nullopt, .quickLook = hasOriginal};
}

Format::FileCaption pageFileLine(const DocumentRecord& document) {
    return Format::fileCaption(document.originPath
                                   ? std::filesystem::path(*document.originPath).filename().string()
                                   : std::string(),
                               document.originalBytes);
}

QString pageCountText(const DocumentRecord& document) {
    // A file without pages (a payout's CSV) has no page to count.
    if (document.originalPath && !links_row::hasPages(*document.originalPath)) {
        return {};
    }
    // A document with no stored original also gets here, and reads as page 1 of 1 when its count
    // is missing too.
    return QString::fromStdString(
        L("page 1 / %lld", {LocalizedArgument::ungrouped(document.pageCount.value_or(1))}));
}

std::optional<ReviewTutorial::Step> coachStep(const std::optional<TutorialState>& tutorial,
                                              const std::string& documentID) {
    // The index is signed, so both ends are checked before the cast, which would turn a negative
    // value into a huge one. An empty step list always fails, since even index 0 is not below its
    // size.
    if (!tutorial || tutorial->index < 0 ||
        tutorial->index >= static_cast<std::int64_t>(tutorial->steps.size())) {
        return std::nullopt;
    }
    const auto& step = tutorial->steps[static_cast<std::size_t>(tutorial->index)];
    if (step.documentID != documentID) {
        return std::nullopt;
    }
    return step;
}

QString emphasizedField(const QString& hovered, const std::optional<ReviewTutorial::Step>& step) {
    if (!hovered.isEmpty()) {
        return hovered;
    }
    if (step && step->field) {
        return QString::fromStdString(*step->field);
    }
    return {};
}

DetailPage::DetailPage(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::revisionChanged, &AppModel::reviewChanged,
                      &DocumentsFacet::libraryChanged, &SetupFacet::tutorialChanged},
                     parent) {
    // showPage() answers from the model, and true without one, so a change of model can alter it
    // without setShowPage running.
    connect(this, &ModelPresenter::modelChanged, this, &DetailPage::showPageChanged);
}

void DetailPage::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    Q_EMIT documentIDChanged();
    updateWithModel();
}

void DetailPage::modelUpdated() {
    // Everything is reset first, so without a model or a document id nothing of the previous
    // document remains.
    fileLine_.clear();
    fileSize_.clear();
    pageCount_.clear();
    hasOriginal_ = false;
    boxes_.clear();
    coachField_.clear();
    if (model_ && !documentID_.isEmpty()) {
        const auto item = windowItem(*model_, documentID_);
        // A document that is not among the window's items may still have a preview record. It then
        // gets its file line and page count, but no flagged boxes, because attention is worked out
        // from a review item.
        const auto record =
            item ? std::optional(item->document) : previewRecord(*model_, documentID_);
        if (record) {
            const Format::FileCaption caption = pageFileLine(*record);
            fileLine_ = QString::fromStdString(caption.name);
            fileSize_ = QString::fromStdString(caption.size);
            pageCount_ = pageCountText(*record);
            hasOriginal_ = record->originalPath.has_value();
        }
        const std::set<std::string> flagged =
            item ? attentionFields(*item) : std::set<std::string>{};
        boxes_ = pageBoxList(model_->detail().fieldBoxes(documentID_), flagged);
        const auto step = coachStep(model_->setup().tutorial(), documentID_.toStdString());
        // The hovered field is passed as empty, so this holds the tutorial's field alone and does
        // not depend on the pointer.
        coachField_ = emphasizedField({}, step);
    }
    Q_EMIT changed();
}

bool DetailPage::showPage() const {
    return !model_ || frameShowsPage(*model_);
}

void DetailPage::setShowPage(bool show) {
    // Without a preferences store, or when the choice is already in force, nothing is written and
    // no signal is sent.
    if (!model_ || !model_->services().preferences || show == showPage()) {
        return;
    }
    try {
        model_->services().preferences->setValue(showPageKey, show);
    } catch (const std::exception&) {
        // The choice then holds for this pane only; the column still follows it.
    }
    Q_EMIT showPageChanged();
}

bool DetailPage::togglePage(QQuickItem* pane, double paneWidth) {
    // Stays empty without a pane, window or screen; pageToggle then cannot grow anything and falls
    // back to Quick Look for a narrow pane.
    std::optional<PaneWindow> place;
    QQuickWindow* window = pane ? pane->window() : nullptr;
    if (window && window->screen()) {
        place = PaneWindow{window->geometry(), window->screen()->availableGeometry(),
                           window->visibility() == QWindow::FullScreen};
    }
    const PageToggle toggle = pageToggle(showPage(), paneWidth, place, hasOriginal_);
    // The choice is stored before the window is resized, so the column is already wanted when the
    // new width arrives.
    setShowPage(toggle.showPage);
    if (toggle.frame && window) {
        window->setGeometry(*toggle.frame);
    }
    if (toggle.quickLook && model_) {
        model_->setQuickLookID(documentID_);
    }
    return toggle.showPage;
}

// Looked up on each call rather than cached by modelUpdated; the map is empty without a model.
QVariantMap DetailPage::spokenAnchors() const {
    QVariantMap spoken;
    if (!model_) {
        return spoken;
    }
    for (const auto& [field, anchor] : model_->detail().spokenAnchors(documentID_)) {
        spoken.insert(QString::fromStdString(field),
                      QString::fromStdString(Spoken::anchor(anchor)));
    }
    return spoken;
}

void DetailPage::prefetchNext(int pageWidth) {
    if (model_) {
        model_->detail().prefetch(documentID_, pageWidth);
    }
}

} // namespace rz
