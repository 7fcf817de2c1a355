/*
 * Keeps the state of an annotating session and paints its marks. Drag moves build a live mark in
 * page points; the end of the drag adds it to the mark list, drops it or, for the text and note
 * tools, opens an entry that becomes a mark when committed. Adding a mark empties the redo list.
 * Saving hands the list to annotateCopy, and drags are ignored until the answer arrives. The
 * painted item repaints on marksChanged, so whatever alters the shown marks has to send that
 * signal besides changed.
 */
#include "Annotate/AnnotatePresenter.h"

#include "Annotate/AnnotateCopy.h"
#include "Sign/SignScreenPresenter.h"
#include "Sign/SignScreenTexts.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "core/RawValue.h"
#include "model/AppModel.h"
#include "pdftools/PDFTools.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <utility>

namespace rz {
namespace {

QColor annotateColour(MarkColour colour, double opacity = 1) {
    const std::array<double, 3> parts = rgb(colour);
    return QColor::fromRgbF(static_cast<float>(parts[0]), static_cast<float>(parts[1]),
                            static_cast<float>(parts[2]), static_cast<float>(opacity));
}

QString annotateRaw(MarkColour colour) {
    const std::string_view raw = toRaw(colour);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace

AnnotatePresenter::AnnotatePresenter(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged}, parent) {
    // The starting width is taken from the offered list, so that one row of widths() is marked
    // current from the beginning.
    brush_.width = PDFTools::penWidths[1];
}

// This only records the id and signals it; the pages of the new document are read when load()
// runs.
void AnnotatePresenter::setDocumentID(const QString& id) {
    if (documentID_ == id) {
        return;
    }
    documentID_ = id;
    Q_EMIT changed();
}

qreal AnnotatePresenter::pageWidth() const {
    return pages_.width(page_);
}

qreal AnnotatePresenter::pageHeight() const {
    return pages_.height(page_);
}

QString AnnotatePresenter::pageLine() const {
    // The index is raised to 0 before the cast, as a negative number would turn into a huge
    // unsigned one.
    return SignScreenTexts::pageLine(static_cast<std::size_t>(std::max(page_, 0)), pages_.size());
}

void AnnotatePresenter::setPage(int page) {
    // With five pages a request for 9 gives 4 and one for -1 gives 0. Without pages the inner
    // maximum keeps the upper bound at 0, since clamp needs a range that is not reversed.
    const int bounded = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    if (bounded == page_) {
        return;
    }
    page_ = bounded;
    // An open entry belongs to the page it was opened on: it closes
    // without a mark, its text kept for nothing (the next entry starts
    // empty).
    writing_.reset();
    // A half-drawn mark carries the number of the page it began on, so it is dropped instead of
    // being continued on the next one.
    live_.reset();
    // All three signals are needed: the page picture, the sheet's texts and the marks layer each
    // follow their own.
    Q_EMIT pictureChanged();
    Q_EMIT changed();
    Q_EMIT marksChanged();
}

void AnnotatePresenter::previousPage() { setPage(page_ - 1); }

void AnnotatePresenter::nextPage() { setPage(page_ + 1); }

void AnnotatePresenter::setTool(int tool) {
    // The number is a position in Annotate::tools(), the same one that tools() hands out as value;
    // one outside the list changes nothing.
    const auto all = Annotate::tools();
    if (tool < 0 || tool >= static_cast<int>(all.size())) {
        return;
    }
    tool_ = all[static_cast<std::size_t>(tool)];
    // Changing the tool closes an open entry without a mark, even when the same tool is chosen
    // again.
    writing_.reset();
    Q_EMIT choicesChanged();
    Q_EMIT changed();
}

QVariantList AnnotatePresenter::tools() const {
    QVariantList rows;
    int index = 0;
    for (const AnnotateTool tool : Annotate::tools()) {
        rows.append(QVariantMap{{QStringLiteral("value"), index++},
                                {QStringLiteral("name"), Annotate::toolName(tool)},
                                {QStringLiteral("icon"), Annotate::toolIcon(tool)},
                                {QStringLiteral("current"), tool == tool_}});
    }
    return rows;
}

// The highlighter has a colour of its own, so switching between it and the other tools brings back
// the colour last chosen for each side.
QString AnnotatePresenter::colour() const {
    return annotateRaw(tool_ == AnnotateTool::highlighter ? brush_.highlightColour
                                                          : brush_.penColour);
}

// The colour goes to the side of the brush that colour() reads for the current tool; an unknown
// name is ignored. Finished marks keep their colour, since each mark stores its own.
void AnnotatePresenter::setColour(const QString& raw) {
    const std::optional<MarkColour> chosen = fromRaw<MarkColour>(raw.toStdString());
    if (!chosen) {
        return;
    }
    (tool_ == AnnotateTool::highlighter ? brush_.highlightColour : brush_.penColour) = *chosen;
    Q_EMIT choicesChanged();
}

QVariantList AnnotatePresenter::colours() const {
    QVariantList rows;
    const QString current = colour();
    for (const MarkColour colour : allCases<MarkColour>()) {
        rows.append(QVariantMap{{QStringLiteral("value"), annotateRaw(colour)},
                                {QStringLiteral("name"), Annotate::colourName(colour)},
                                {QStringLiteral("color"), annotateColour(colour)},
                                {QStringLiteral("current"), annotateRaw(colour) == current}});
    }
    return rows;
}

QString AnnotatePresenter::penColour() const { return annotateRaw(brush_.penColour); }

QString AnnotatePresenter::highlightColour() const {
    return annotateRaw(brush_.highlightColour);
}

void AnnotatePresenter::setWidth(qreal width) {
    // The comparison is exact, which works because the values given out by widths() come from this
    // same array.
    if (std::find(PDFTools::penWidths.begin(), PDFTools::penWidths.end(), width) ==
        PDFTools::penWidths.end()) {
        return;
    }
    brush_.width = width;
    Q_EMIT choicesChanged();
}

QVariantList AnnotatePresenter::widths() const {
    QVariantList rows;
    for (std::size_t at = 0; at < PDFTools::penWidths.size(); ++at) {
        const double width = PDFTools::penWidths[at];
        rows.append(QVariantMap{{QStringLiteral("value"), width},
                                {QStringLiteral("name"), Annotate::widthName(at)},
                                {QStringLiteral("current"), width == brush_.width}});
    }
    return rows;
}

void AnnotatePresenter::setTextSize(qreal size) {
    if (std::find(Annotate::textSizes.begin(), Annotate::textSizes.end(), size) ==
        Annotate::textSizes.end()) {
        return;
    }
    textSize_ = size;
    Q_EMIT choicesChanged();
}

// These rows carry no current flag, unlike the tools, colours and widths.
QVariantList AnnotatePresenter::textSizes() const {
    QVariantList rows;
    for (const double size : Annotate::textSizes) {
        rows.append(QVariantMap{{QStringLiteral("value"), size},
                                {QStringLiteral("label"), Annotate::textSizeLabel(size)}});
    }
    return rows;
}

void AnnotatePresenter::setDraft(const QString& text) {
    // An unchanged text sends no signal, so a field bound in both directions does not keep
    // notifying itself.
    if (draft_ == text) {
        return;
    }
    draft_ = text;
    Q_EMIT changed();
}

void AnnotatePresenter::setFlatten(bool on) {
    if (flatten_ == on) {
        return;
    }
    flatten_ = on;
    Q_EMIT changed();
}

// Without a model, or when no pages can be had for the document, an empty list is shown and the
// earlier pages go away.
void AnnotatePresenter::load() {
    std::vector<Signing::Page> pages;
    if (model_) {
        pages = model_->signing().signingPages(documentID_).value_or(std::vector<Signing::Page>());
    }
    showPages(std::move(pages));
}

void AnnotatePresenter::showPages(std::vector<Signing::Page> pages) {
    pages_.show(std::move(pages));
    // The index returns to the first page because the old one may lie beyond the end of the new
    // list.
    page_ = 0;
    Q_EMIT pictureChanged();
    Q_EMIT changed();
    Q_EMIT marksChanged();
}

void AnnotatePresenter::followPictures(QObject* receiver, std::function<void()> redraw) {
    // The receiver is the context of the connection, so the callback stops when either object is
    // destroyed.
    connect(this, &AnnotatePresenter::pictureChanged, receiver, std::move(redraw));
}

qreal AnnotatePresenter::scaleFor(qreal availableWidth, qreal availableHeight) const {
    return SignBox::scale(availableWidth, availableHeight, pageWidth(), pageHeight());
}

QPointF AnnotatePresenter::entryAt(qreal scale) const {
    if (!writing_) {
        return {};
    }
    return Annotate::entryOffset(writing_->at, pageWidth(), pageHeight(), scale);
}

void AnnotatePresenter::dragChanged(qreal startX, qreal startY, qreal x, qreal y, qreal scale,
                                    qreal pressure) {
    // A drag does nothing while an entry is open, so that the click that settles the entry draws
    // no stray mark, nor while a copy is being saved.
    if (writing_ || saving_ || !pageShown() || !(scale > 0)) {
        return;
    }
    const double height = pageHeight();
    // Noted before live_ is assigned below, as afterwards the first move could not be told from
    // later ones.
    const bool started = !live_;
    if (tool_ == AnnotateTool::pen) {
        const MarkPoint point = Annotate::toPage({x, y}, height, scale);
        // The pen adds one point per move to its stroke. If the live mark has another shape, a new
        // stroke replaces it.
        if (live_ && std::holds_alternative<AnnotationMark::Pen>(live_->shape)) {
            Annotate::penGrown(*live_, point, pressure);
        } else {
            live_ = Annotate::penStarted(page_, point, pressure, brush_);
        }
    } else if (std::optional<AnnotationMark> spanned = Annotate::spannedMark(
                   tool_, page_, {startX, startY}, {x, y}, height, scale, brush_)) {
        // Spanned shapes are rebuilt from the two ends on each move, so the live mark follows the
        // pointer and also shrinks again.
        live_ = std::move(spanned);
    } else {
        return;
    }
    // Each move redraws the marks only; the rest of the sheet hears of the
    // drag once, when it begins.
    Q_EMIT marksChanged();
    if (started) {
        Q_EMIT changed();
    }
}

void AnnotatePresenter::dragEnded(qreal startX, qreal startY, qreal x, qreal y, qreal scale) {
    if (saving_) {
        return;
    }
    if (writing_) {
        // A click on the page while an entry is open only settles it.
        commitDraft();
        live_.reset();
        // Committing an empty draft does not signal the marks layer, so this call makes sure that
        // a dropped live mark disappears.
        marksEdited();
        return;
    }
    // This distance is in view points and serves the arrow's limit; the other shapes are judged by
    // their own size in page points.
    const double distance = std::hypot(x - startX, y - startY);
    // The live mark is taken out whatever follows, so a shape too small to keep vanishes from the
    // page.
    std::optional<AnnotationMark> drawn = std::exchange(live_, std::nullopt);
    if (tool_ == AnnotateTool::text || tool_ == AnnotateTool::note) {
        if (pageShown() && scale > 0) {
            // The entry stores its page, its point in page points and whether it is a note, so
            // later changes of zoom do not move it.
            writing_ = Entry{page_, Annotate::toPage({x, y}, pageHeight(), scale),
                             tool_ == AnnotateTool::note};
            draft_.clear();
        }
    } else if (drawn && Annotate::keeps(*drawn, distance, scale)) {
        add(std::move(*drawn));
        return;
    }
    // Reached when an entry was opened or a shape was dropped; add() has sent these signals itself
    // for a kept mark.
    marksEdited();
}

void AnnotatePresenter::commitDraft() {
    if (!writing_) {
        return;
    }
    // The entry is closed before the text is looked at, so a blank draft closes it too and leaves
    // no mark.
    const Entry entry = *std::exchange(writing_, std::nullopt);
    const QString text = Annotate::trimmedDraft(draft_);
    if (text.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // The box is measured with the text size in force now, not the one chosen when the entry was
    // opened; the colour is read at this moment as well.
    const AnnotationMark::Shape shape =
        entry.note ? AnnotationMark::Shape(AnnotationMark::Note{entry.at, text.toStdString()})
                   : AnnotationMark::Shape(AnnotationMark::Text{
                         Annotate::textBoxRect(entry.at, Annotate::measuredText(text, textSize_)),
                         text.toStdString(), textSize_});
    // Neither a note nor a text box is painted with the line width, so the fixed value does not
    // show on the page.
    add(AnnotationMark{
        .page = entry.page, .shape = shape, .colour = brush_.penColour, .width = 2.5});
}

void AnnotatePresenter::discardDraft() {
    if (!writing_) {
        return;
    }
    writing_.reset();
    Q_EMIT changed();
}

void AnnotatePresenter::add(AnnotationMark mark) {
    marks_.push_back(std::move(mark));
    // Undone marks belonged to the list as it was before this mark, so they can no longer be
    // brought back. A problem left by an earlier save is cleared as well.
    undone_.clear();
    problem_.reset();
    marksEdited();
}

void AnnotatePresenter::undo() {
    if (!canUndo()) {
        return;
    }
    // The two lists work as stacks: with marks A, B and C, undo moves C to undone_ and redo moves
    // it back to the end. The newest mark is taken whichever page is shown, so an undo may change
    // a page out of view.
    undone_.push_back(std::move(marks_.back()));
    marks_.pop_back();
    marksEdited();
}

void AnnotatePresenter::redo() {
    if (!canRedo()) {
        return;
    }
    marks_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    marksEdited();
}

void AnnotatePresenter::marksEdited() {
    Q_EMIT marksChanged();
    Q_EMIT changed();
}

void AnnotatePresenter::save() {
    if (!canSave()) {
        return;
    }
    if (!model_) {
        problem_ = Worded::of([] { return L("No store is open."); });
        Q_EMIT changed();
        return;
    }
    // Set before the call because annotateCopy answers at once, inside the call, when no store is
    // open; set afterwards, the flag would stay on with nobody left to clear it.
    saving_ = true;
    Q_EMIT changed();
    // The answer may arrive after the sheet has gone, so the callback holds a guarded pointer and
    // does nothing once it is null.
    QPointer<AnnotatePresenter> guard(this);
    annotateCopy(*model_, documentID_, marks_, flatten_, [guard](std::optional<Worded> problem) {
        if (!guard) {
            return;
        }
        // The flag and the problem are both stored before the signal, so that whoever reacts to it
        // reads the finished state.
        guard->saving_ = false;
        guard->problem_ = std::move(problem);
        Q_EMIT guard->changed();
        if (!guard->problem_) {
            Q_EMIT guard->saved();
        }
    });
}

// The marks come oldest first with the live one last, so later marks are painted over earlier
// ones.
std::vector<AnnotationMark> AnnotatePresenter::shownMarks() const {
    std::vector<AnnotationMark> shown;
    for (const AnnotationMark& mark : marks_) {
        if (mark.page == page_) {
            shown.push_back(mark);
        }
    }
    if (live_ && live_->page == page_) {
        shown.push_back(*live_);
    }
    return shown;
}

void drawAnnotationMark(QPainter& painter, const AnnotationMark& mark, double pageHeight,
                        double scale) {
    const QColor colour = annotateColour(mark.colour);
    // Widths are kept in page points and multiplied by the scale, so lines grow with the page when
    // it is zoomed.
    QPen stroke(colour, mark.width * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stroke.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A return inside a branch leaves only this visitor, so the painter's state is still restored
    // at the end.
    std::visit(
        [&](const auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, AnnotationMark::Pen>) {
                // Pressure can vary along a stroke, so the stroke comes as runs, each with a width
                // of its own that replaces the mark's.
                for (const PenRun& run : PDFTools::penRuns(shape.points, shape.pressure,
                                                            mark.width)) {
                    QPainterPath path(Annotate::toView(run.points.front(), pageHeight, scale));
                    // The path already starts at the first point, so the lines begin with the
                    // second.
                    for (std::size_t at = 1; at < run.points.size(); ++at) {
                        path.lineTo(Annotate::toView(run.points[at], pageHeight, scale));
                    }
                    if (run.points.size() == 1) {
                        // A lone point shows as a round dot.
                        path.lineTo(path.currentPosition() + QPointF(0.01, 0));
                    }
                    QPen runStroke = stroke;
                    runStroke.setWidthF(run.width * scale);
                    painter.strokePath(path, runStroke);
                }
            } else if constexpr (std::is_same_v<Shape, AnnotationMark::Highlight>) {
                // The marks layer is a transparent sheet of its own over
                // the page: the highlight's opacity lets the words show.
                painter.fillRect(Annotate::toView(shape.rect, pageHeight, scale),
                                 annotateColour(mark.colour, PDFTools::highlightAlpha));
            } else if constexpr (std::is_same_v<Shape, AnnotationMark::Text>) {
                const QRectF box = Annotate::toView(shape.rect, pageHeight, scale);
                if (!(scale > 0)) {
                    return;
                }
                // Laid out in page points, as it was measured, then scaled.
                QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(shape.size))));
                // Moving comes before scaling, so the box corner is applied in view points; the
                // other order would multiply the offset by the scale.
                painter.translate(box.topLeft());
                painter.scale(scale, scale);
                painter.setFont(font);
                painter.setPen(colour);
                // The box is in view points but the painter is now scaled, hence the division. A
                // box 104 wide at scale 2 is 52 page points, and the inset leaves 48 for the text,
                // more than the 42 it was measured at.
                painter.drawText(QRectF(2, 0, box.width() / scale - 4, box.height() / scale),
                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromStdString(shape.text));
            } else if constexpr (std::is_same_v<Shape, AnnotationMark::Arrow>) {
                const Annotate::ArrowLines lines =
                    Annotate::arrowLines(shape, mark.width, pageHeight, scale);
                QPainterPath path(lines.tail);
                path.lineTo(lines.point);
                // Returning to the point makes the shaft and the two head lines separate strokes
                // that meet there.
                path.moveTo(lines.point);
                path.lineTo(lines.headLeft);
                path.moveTo(lines.point);
                path.lineTo(lines.headRight);
                painter.strokePath(path, stroke);
            } else if constexpr (std::is_same_v<Shape, AnnotationMark::Rectangle>) {
                painter.setPen(stroke);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(Annotate::toView(shape.rect, pageHeight, scale));
            } else if constexpr (std::is_same_v<Shape, AnnotationMark::Note>) {
                // The note's point is the top-left corner of its square, which therefore extends
                // right and down on the page.
                const QPointF corner = Annotate::toView(shape.at, pageHeight, scale);
                const QRectF square(corner, QSizeF(24 * scale, 24 * scale));
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawRoundedRect(square, 2 * scale, 2 * scale);
                // Lines of text, left-aligned, in the square's middle.
                const QRectF lines = square.adjusted(5 * scale, 6 * scale, -5 * scale, -6 * scale);
                QPen ink(QColor::fromRgbF(0, 0, 0, 0.7f), 1.6 * scale, Qt::SolidLine,
                         Qt::RoundCap);
                painter.setPen(ink);
                // The first and last lines lie on the edges of the inner area. At scale 1 that
                // area is 14 by 12, so the lines are 4 apart, and the second and fourth stop at 65
                // percent, or 9.1.
                for (int line = 0; line < 4; ++line) {
                    const double y = lines.top() + lines.height() * line / 3.0;
                    const double right = line % 2 == 0 ? lines.right() : lines.left() +
                                                                             lines.width() * 0.65;
                    painter.drawLine(QPointF(lines.left(), y), QPointF(right, y));
                }
            }
        },
        mark.shape);
    painter.restore();
}

AnnotateMarks::AnnotateMarks(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // The layer takes no mouse buttons, so presses reach the items beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
}

void AnnotateMarks::setPresenter(AnnotatePresenter* presenter) {
    if (presenter_ == presenter) {
        return;
    }
    if (presenter_) {
        // Without this the former presenter would go on triggering repaints of this item.
        disconnect(presenter_, nullptr, this, nullptr);
    }
    presenter_ = presenter;
    if (presenter_) {
        // Only this signal leads to a repaint, which is why turning the page and showing new pages
        // send it too.
        connect(presenter_, &AnnotatePresenter::marksChanged, this, [this] { update(); });
    }
    Q_EMIT presenterChanged();
    update();
}

void AnnotateMarks::paint(QPainter* painter) {
    // The width test also protects the division below from a page without size.
    if (!presenter_ || !presenter_->pageShown() || !(presenter_->pageWidth() > 0)) {
        return;
    }
    // The scale comes from the item's own width, so the item has to cover the shown page exactly
    // for the marks to lie on it.
    const double scale = width() / presenter_->pageWidth();
    for (const AnnotationMark& mark : presenter_->shownMarks()) {
        drawAnnotationMark(*painter, mark, presenter_->pageHeight(), scale);
    }
}

} // namespace rz
