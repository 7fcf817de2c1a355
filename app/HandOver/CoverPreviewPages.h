#pragma once

#include "theme/ModelPresenter.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantList>
#include <memory>

namespace rz {

class OriginalPages;

// The cover-sheet preview the model holds, for QML as
// `CoverPreviewPages { model }`: whether there is one, its title, and its
// PDF's pages as [{width, height}] in points. Bytes that read as no PDF
// give no pages; the sheet still shows.
class CoverPreviewPages : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)

public:
    explicit CoverPreviewPages(QObject* parent = nullptr);
    ~CoverPreviewPages() override;

    bool shown() const { return !previewID_.isEmpty(); }
    QString title() const { return title_; }
    QVariantList pages() const { return pages_; }

    // The page drawn `width` pixels wide; a null image outside the pages.
    QImage render(int page, int width) const;

    // Lets the preview go: the sheet closes.
    Q_INVOKABLE void close();

protected:
    void modelUpdated() override;

private:
    QString previewID_;
    QString title_;
    QVariantList pages_;
    std::shared_ptr<OriginalPages> pdf_;
};

// One page of the preview, drawn to the item's size, as
// `CoverPageImage { preview; page }`.
class CoverPageImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(CoverPreviewPages* preview READ preview WRITE setPreview NOTIFY previewChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

public:
    explicit CoverPageImage(QQuickItem* parent = nullptr);

    CoverPreviewPages* preview() const { return preview_; }
    void setPreview(CoverPreviewPages* preview);
    int page() const { return page_; }
    void setPage(int page);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void previewChanged();
    void pageChanged();

private:
    QPointer<CoverPreviewPages> preview_;
    int page_ = 0;
    // The last page drawn, kept while the size stays.
    QImage drawn_;
};

} // namespace rz
