#pragma once

#include "Sign/PageImages.h"
#include "model/Worded.h"
#include "pdftools/Redaction.h"
#include "sign/Signing.h"
#include "theme/ModelPresenter.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

namespace rz {

// The redact sheet's state, for QML as `RedactSheetPresenter { model;
// documentID }`: the document's pages, the page shown, the boxes drawn on
// every page in the order drawn, the box being dragged, and the redaction
// with its problem line. `load()` reads the pages when the sheet opens;
// the boxes live only as long as the sheet.
class RedactSheetPresenter : public ModelPresenter, public PageImageSource {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool pageShown READ pageShown NOTIFY changed)
    Q_PROPERTY(qreal pageWidth READ pageWidth NOTIFY changed)
    Q_PROPERTY(qreal pageHeight READ pageHeight NOTIFY changed)
    Q_PROPERTY(QString pageLine READ pageLine NOTIFY changed)
    Q_PROPERTY(int boxCount READ boxCount NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(bool drawing READ drawing NOTIFY changed)
    Q_PROPERTY(QRectF drawnRect READ drawnRect NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedact READ canRedact NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString workingLine READ workingLine NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // What a box shows: the black the copy burns in, whatever the theme.
    Q_PROPERTY(QColor boxColor READ boxColor CONSTANT)

public:
    explicit RedactSheetPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int page() const { return page_; }
    void setPage(int page);
    bool pageShown() const { return page_ >= 0 && page_ < pageCount(); }
    qreal pageWidth() const;
    qreal pageHeight() const;
    QString pageLine() const;
    int boxCount() const { return static_cast<int>(boxes_.size()); }
    QString countLine() const;
    bool drawing() const { return drawn_.has_value(); }
    QRectF drawnRect() const { return drawn_.value_or(QRectF()); }
    bool canUndo() const { return !boxes_.empty() && !working_; }
    bool canRedact() const { return !boxes_.empty() && !working_; }
    bool working() const { return working_; }
    QString workingLine() const;
    QString problem() const {
        return problem_ ? QString::fromStdString(problem_->text()) : QString();
    }
    const std::vector<Region>& boxes() const { return boxes_; }
    static QColor boxColor() { return QColor(Qt::black); }

    // Reads the document's pages; a document that cannot be read has none.
    Q_INVOKABLE void load();
    // The page's scale in a space of that size; 0 without a page.
    Q_INVOKABLE qreal scaleFor(qreal availableWidth, qreal availableHeight) const;
    // The boxes of the page shown, on its view at `scale`.
    Q_INVOKABLE QVariantList boxesOnView(qreal scale) const;
    // A drag on the page view from (x0, y0) to (x1, y1), view points.
    Q_INVOKABLE void drag(qreal x0, qreal y0, qreal x1, qreal y1);
    // The drag let go on a page view drawn at `scale`: the rectangle becomes
    // a box on the page shown when it is large enough.
    Q_INVOKABLE void endDrag(qreal scale);
    // Takes away the box drawn last, whatever page it is on.
    Q_INVOKABLE void undo();
    // Starts the redacted copy; `redacted` tells when it is saved and
    // verified, otherwise the problem line tells why not and the boxes stay.
    Q_INVOKABLE void redact();

    // The page drawn at 2 pixels per point, made once per page.
    QImage pageImage(int page) override;
    void followPictures(QObject* receiver, std::function<void()> redraw) override;

Q_SIGNALS:
    void redacted();

private:
    void edited() { Q_EMIT changed(); }

    QString documentID_;
    // Drawn at 2 pixels per point to stay sharp at any scale the sheet
    // shows them.
    PageImages pages_{2};
    int page_ = 0;
    std::vector<Region> boxes_;
    std::optional<QRectF> drawn_;
    // Worded when read: the sheet stays open across a change of language.
    std::optional<Worded> problem_;
    bool working_ = false;
};

} // namespace rz
