#pragma once

#include "Annotate/AnnotateGeometry.h"
#include "Sign/PageImages.h"
#include "model/Worded.h"
#include "pdftools/AnnotationMark.h"
#include "sign/Signing.h"
#include "theme/ModelPresenter.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace rz {

// The annotate sheet's state and rules, for QML as
// `AnnotatePresenter { model; documentID }`: the document's pages, the page
// shown, the tool and its colour, width and text size, the marks made (in
// page points) with their undo and redo lists, the mark a drag is drawing,
// the open text entry, the Flatten choice and the footer's problem line.
// `load()` reads the pages when the sheet comes on screen; everything else
// lives only while the sheet is open.
class AnnotatePresenter : public ModelPresenter, public PageImageSource {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool pageShown READ pageShown NOTIFY changed)
    Q_PROPERTY(qreal pageWidth READ pageWidth NOTIFY changed)
    Q_PROPERTY(qreal pageHeight READ pageHeight NOTIFY changed)
    Q_PROPERTY(QString pageLine READ pageLine NOTIFY changed)
    Q_PROPERTY(int tool READ tool WRITE setTool NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList tools READ tools NOTIFY choicesChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY choicesChanged)
    Q_PROPERTY(QString colour READ colour WRITE setColour NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList colours READ colours NOTIFY choicesChanged)
    Q_PROPERTY(QString penColour READ penColour NOTIFY choicesChanged)
    Q_PROPERTY(QString highlightColour READ highlightColour NOTIFY choicesChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList widths READ widths NOTIFY choicesChanged)
    Q_PROPERTY(bool offersWidths READ offersWidths NOTIFY choicesChanged)
    Q_PROPERTY(qreal textSize READ textSize WRITE setTextSize NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList textSizes READ textSizes NOTIFY choicesChanged)
    Q_PROPERTY(bool offersTextSizes READ offersTextSizes NOTIFY choicesChanged)
    Q_PROPERTY(int markCount READ markCount NOTIFY changed)
    Q_PROPERTY(QString marksLine READ marksLine NOTIFY changed)
    Q_PROPERTY(bool drawing READ drawing NOTIFY changed)
    Q_PROPERTY(bool writing READ writing NOTIFY changed)
    Q_PROPERTY(bool writingNote READ writingNote NOTIFY changed)
    Q_PROPERTY(bool entryShown READ entryShown NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool flatten READ flatten WRITE setFlatten NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    explicit AnnotatePresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int page() const { return page_; }
    // Within the pages; an open entry closes without a mark.
    void setPage(int page);
    bool pageShown() const { return page_ >= 0 && page_ < pageCount(); }
    qreal pageWidth() const;
    qreal pageHeight() const;
    QString pageLine() const;
    int tool() const { return static_cast<int>(tool_); }
    // Picking a tool closes an open entry without a mark.
    void setTool(int tool);
    QVariantList tools() const;
    QString hint() const { return Annotate::toolHint(tool_); }
    // The swatch chosen: the highlight colour while the highlighter is the
    // tool, the pen colour otherwise (raw colour names).
    QString colour() const;
    void setColour(const QString& raw);
    QVariantList colours() const;
    QString penColour() const;
    QString highlightColour() const;
    qreal width() const { return brush_.width; }
    void setWidth(qreal width);
    QVariantList widths() const;
    bool offersWidths() const { return Annotate::offersWidths(tool_); }
    qreal textSize() const { return textSize_; }
    void setTextSize(qreal size);
    QVariantList textSizes() const;
    bool offersTextSizes() const { return Annotate::offersTextSizes(tool_); }
    int markCount() const { return static_cast<int>(marks_.size()); }
    QString marksLine() const { return Annotate::marksLine(marks_.size()); }
    bool drawing() const { return live_.has_value(); }
    bool writing() const { return writing_.has_value(); }
    bool writingNote() const { return writing_ && writing_->note; }
    bool entryShown() const { return writing_ && writing_->page == page_; }
    QString draft() const { return draft_; }
    void setDraft(const QString& text);
    bool canAdd() const { return !Annotate::trimmedDraft(draft_).isEmpty(); }
    bool canUndo() const { return !marks_.empty() && !writing_ && !saving_; }
    bool canRedo() const { return !undone_.empty() && !writing_ && !saving_; }
    bool canSave() const { return !marks_.empty() && !writing_ && !saving_; }
    bool flatten() const { return flatten_; }
    void setFlatten(bool on);
    QString problem() const {
        return problem_ ? QString::fromStdString(problem_->text()) : QString();
    }
    bool saving() const { return saving_; }

    // Reads the document's pages and shows the first.
    Q_INVOKABLE void load();
    // The page's scale in a space of that size.
    Q_INVOKABLE qreal scaleFor(qreal availableWidth, qreal availableHeight) const;
    // Where the entry box's top-left corner goes on the page shown at `scale`.
    Q_INVOKABLE QPointF entryAt(qreal scale) const;
    // A drag on the page, in view points from the page's top-left corner:
    // each move, then its end. `pressure` is the pen's, 1 for a mouse.
    Q_INVOKABLE void dragChanged(qreal startX, qreal startY, qreal x, qreal y, qreal scale,
                                 qreal pressure = 1);
    Q_INVOKABLE void dragEnded(qreal startX, qreal startY, qreal x, qreal y, qreal scale);
    // Turns the open entry into a mark (none for a blank draft) and closes it.
    Q_INVOKABLE void commitDraft();
    // Closes the open entry; the draft stays.
    Q_INVOKABLE void discardDraft();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    // Writes the marks onto a new copy; `saved()` closes the sheet, a
    // failure stays in `problem` with every mark kept.
    Q_INVOKABLE void save();

    // Shows these pages from the first (what `load()` does with the
    // document's).
    void showPages(std::vector<Signing::Page> pages);
    // The one way a new mark joins: the redo list empties, the problem line
    // clears.
    void add(AnnotationMark mark);
    const std::vector<AnnotationMark>& marks() const { return marks_; }
    const std::vector<AnnotationMark>& undone() const { return undone_; }
    const std::optional<AnnotationMark>& live() const { return live_; }
    // The marks drawn on the current page, the live one last.
    std::vector<AnnotationMark> shownMarks() const;
    // A page drawn at 2 pixels per point, made once per page; null when it
    // cannot be drawn.
    QImage pageImage(int page) override { return pages_.image(page); }
    void followPictures(QObject* receiver, std::function<void()> redraw) override;
    // How many times pages were drawn.
    int pagesDrawn() const { return pages_.drawn(); }

Q_SIGNALS:
    // The tool, a colour, the width or the text size changed: the tool bar
    // is drawn again, not at every move of a drag.
    void choicesChanged();
    // The copy is saved: the sheet closes.
    void saved();
    // The page picture changed (a new page, or the pages loaded).
    void pictureChanged();
    // A mark was added, taken back, or the live mark moved.
    void marksChanged();

private:
    struct Entry {
        std::int64_t page = 0;
        MarkPoint at;
        bool note = false;
    };
    void marksEdited();

    QString documentID_;
    PageImages pages_{2};
    int page_ = 0;
    AnnotateTool tool_ = AnnotateTool::pen;
    Annotate::Brush brush_;
    double textSize_ = 12;
    std::vector<AnnotationMark> marks_;
    std::vector<AnnotationMark> undone_;
    std::optional<AnnotationMark> live_;
    std::optional<Entry> writing_;
    QString draft_;
    bool flatten_ = false;
    // Worded when read: the sheet stays open across a change of language.
    std::optional<Worded> problem_;
    bool saving_ = false;
};

// The marks of the current page drawn over it at the item's scale, as
// `AnnotateMarks { presenter }`; it takes no clicks.
class AnnotateMarks : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(AnnotatePresenter* presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)

public:
    explicit AnnotateMarks(QQuickItem* parent = nullptr);
    AnnotatePresenter* presenter() const { return presenter_; }
    void setPresenter(AnnotatePresenter* presenter);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void presenterChanged();

private:
    QPointer<AnnotatePresenter> presenter_;
};

// Draws one mark with a painter whose origin is the shown page's top-left
// corner, for a page `pageHeight` points high at `scale`.
void drawAnnotationMark(QPainter& painter, const AnnotationMark& mark, double pageHeight,
                        double scale);

} // namespace rz
