#pragma once

#include "sign/Signing.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <functional>
#include <map>
#include <vector>

namespace rz {

// The page drawn on white at `pixelsPerPoint`, upright; null when no bitmap
// can hold it.
QImage drawnPage(const Signing::Page& page, double pixelsPerPoint);

// The pages a screen shows (signing, redacting, annotating) and their
// pictures, each drawn once at one scale and kept while the pages are.
class PageImages {
public:
    explicit PageImages(double pixelsPerPoint) : pixelsPerPoint_(pixelsPerPoint) {}

    // Shows these pages instead, forgetting every picture drawn.
    void show(std::vector<Signing::Page> pages);
    std::size_t size() const { return pages_.size(); }
    // A page's size in points; 0 for a page that is not there.
    double width(int page) const { return shown(page) ? pages_[index(page)].width : 0; }
    double height(int page) const { return shown(page) ? pages_[index(page)].height : 0; }
    // The page's picture, drawn the first time it is asked for; null for a
    // page that is not there or that no bitmap can hold.
    QImage image(int page);
    // How many pictures were drawn since the pages were shown.
    int drawn() const { return drawn_; }

private:
    bool shown(int page) const { return page >= 0 && index(page) < pages_.size(); }
    static std::size_t index(int page) { return static_cast<std::size_t>(page); }

    double pixelsPerPoint_;
    std::vector<Signing::Page> pages_;
    std::map<int, QImage> images_;
    int drawn_ = 0;
};

// What a page item draws from: a screen's presenter that holds the pages.
class PageImageSource {
public:
    virtual QImage pageImage(int page) = 0;
    // Calls `redraw` whenever the pictures may have changed, for as long as
    // `receiver` lives.
    virtual void followPictures(QObject* receiver, std::function<void()> redraw) = 0;

protected:
    ~PageImageSource() = default;
};

// One page of a presenter that is a `PageImageSource`, drawn to the item's
// size, as `PageImage { presenter; page }`.
class PageImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

public:
    explicit PageImage(QQuickItem* parent = nullptr);
    QObject* presenter() const { return presenter_; }
    void setPresenter(QObject* presenter);
    int page() const { return page_; }
    void setPage(int page);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void presenterChanged();
    void pageChanged();

private:
    QPointer<QObject> presenter_;
    // Lives as long as the presenter is this item's, so that a presenter
    // handed over stops redrawing the item.
    QPointer<QObject> following_;
    int page_ = 0;
};

} // namespace rz
