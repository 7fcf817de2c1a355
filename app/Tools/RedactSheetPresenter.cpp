/*
 * Collects boxes drawn over a document's pages and hands them to the redaction. A drag first lives
 * as a provisional rectangle in view points; letting go turns it into a box in page points on the
 * page shown. Setting the document ID reads no pages, so load() has to follow it. Changes are
 * announced through one signal, which also drives the redrawing of the page pictures.
 */
#include "Tools/RedactSheetPresenter.h"

#include "Sign/SignScreenPresenter.h"
#include "Sign/SignScreenTexts.h"
#include "Sign/SigningFacet.h"
#include "Tools/RedactBoxes.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <algorithm>

namespace rz {
RedactSheetPresenter::RedactSheetPresenter(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged}, parent) {}

void RedactSheetPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    edited();
}

void RedactSheetPresenter::setPage(int page) {
    // Without pages the upper bound is held at 0, since std::clamp needs a low end no greater than
    // the high one. With 5 pages, 9 becomes 4.
    const int bounded = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    if (bounded == page_) {
        return;
    }
    page_ = bounded;
    edited();
}

qreal RedactSheetPresenter::pageWidth() const {
    return pages_.width(page_);
}

qreal RedactSheetPresenter::pageHeight() const {
    return pages_.height(page_);
}

QString RedactSheetPresenter::pageLine() const {
    return SignScreenTexts::pageLine(static_cast<std::size_t>(std::max(page_, 0)), pages_.size());
}

QString RedactSheetPresenter::countLine() const { return RedactBoxes::countLine(boxes_.size()); }

QString RedactSheetPresenter::workingLine() const {
    return QString::fromStdString(L("Redacting…"));
}

void RedactSheetPresenter::load() {
    pages_.show(
        model_ ? model_->signing().signingPages(documentID_).value_or(std::vector<Signing::Page>())
               : std::vector<Signing::Page>());
    edited();
}

qreal RedactSheetPresenter::scaleFor(qreal availableWidth, qreal availableHeight) const {
    return SignBox::scale(availableWidth, availableHeight, pageWidth(), pageHeight());
}

QVariantList RedactSheetPresenter::boxesOnView(qreal scale) const {
    QVariantList shown;
    for (const Region& box : boxes_) {
        if (box.page == page_) {
            shown.append(RedactBoxes::onView(box, pageWidth(), pageHeight(), scale));
        }
    }
    return shown;
}

void RedactSheetPresenter::drag(qreal x0, qreal y0, qreal x1, qreal y1) {
    drawn_ = RedactBoxes::dragged(QPointF(x0, y0), QPointF(x1, y1));
    edited();
}

void RedactSheetPresenter::endDrag(qreal scale) {
    if (drawn_ && pageShown()) {
        if (const std::optional<Region> box =
                RedactBoxes::region(*drawn_, page_, scale, pageWidth(), pageHeight())) {
            boxes_.push_back(*box);
        }
    }
    // Cleared whether or not a box came of it, so a mere click also ends the drawing state.
    drawn_.reset();
    edited();
}

void RedactSheetPresenter::undo() {
    if (boxes_.empty() || working_) {
        return;
    }
    boxes_.pop_back();
    edited();
}

void RedactSheetPresenter::redact() {
    if (!canRedact()) {
        return;
    }
    if (!model_) {
        problem_ = Worded::of([] { return L("No store is open."); });
        edited();
        return;
    }
    // Set and announced before the call: canRedact() is then false, so a second start is refused,
    // and a callback that came at once would still have the flag to clear.
    working_ = true;
    problem_.reset();
    edited();
    // The callback may outlive the sheet; a QPointer turns null when its object is destroyed,
    // where a plain `this` would dangle.
    QPointer<RedactSheetPresenter> guard(this);
    QPointer<AppModel> model = model_;
    model_->signing().redact(documentID_, boxes_, [guard, model](std::optional<Worded> problem) {
        if (!guard) {
            // The sheet was closed meanwhile: a refusal still has to be told.
            if (problem && model) {
                model->setBlocked(Blocked::make(*problem));
            }
            return;
        }
        guard->working_ = false;
        guard->problem_ = std::move(problem);
        // The finished state is announced before redacted(), so a handler of that signal finds
        // working() false.
        guard->edited();
        if (!guard->problem_) {
            Q_EMIT guard->redacted();
        }
    });
}

QImage RedactSheetPresenter::pageImage(int page) {
    return pages_.image(page);
}

void RedactSheetPresenter::followPictures(QObject* receiver, std::function<void()> redraw) {
    connect(this, &RedactSheetPresenter::changed, receiver, std::move(redraw));
}

} // namespace rz
