#pragma once

#include "income/ReviewTutorial.h"
#include "model/Format.h"
#include "model/ModelTypes.h"
#include "records/DocumentRecord.h"
#include "theme/ModelPresenter.h"

#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>

class QQuickItem;

namespace rz {

// The pane is wide enough for the page column from this width (inclusive):
// the pane of the window's default size is, in either skin.
inline constexpr double pageColumnMinimumWidth = 600;
// What the fields column keeps beside the page column, for its values, the
// confidence column and its buttons.
inline constexpr double fieldsColumnRoom = 380;

// Whether the page column is shown: wanted, and the pane at least 600 wide.
bool pageColumnShown(bool showPage, double paneWidth);
// The page column's width: half of a pane of 760 points or more, what the
// fields column leaves of a narrower one.
double pageColumnWidth(double paneWidth);

// The window that holds the pane, as the page toggle sees it: its frame and
// the part of its screen windows may use (both in screen pixels).
struct PaneWindow {
    QRect frame;
    QRect available;
    bool fullScreen = false;
};

// What the page toggle does.
struct PageToggle {
    bool showPage = true;
    // The window's new frame when it grows to make room for the column.
    std::optional<QRect> frame;
    // Show the original in Quick Look instead.
    bool quickLook = false;

    bool operator==(const PageToggle&) const = default;
};

// Shown and wide enough: the column goes. Otherwise it is wanted again and,
// when the pane is too narrow, the window grows by the shortfall plus one
// pixel, keeping its left edge unless that would push its right edge off the
// screen; in full screen, without a window or without room on the screen the
// original opens in Quick Look instead (only when the document has one).
PageToggle pageToggle(bool showPage, double paneWidth, const std::optional<PaneWindow>& window,
                      bool hasOriginal);

// The footer's file line: the name of the file the document came as and,
// when stored, "· " and its size (Format::fileCaption).
Format::FileCaption pageFileLine(const DocumentRecord& document);
// The footer's page text, "page 1 / 7" (1 when the count is not stored);
// none for a stored file that has no pages.
QString pageCountText(const DocumentRecord& document);

// The first-review tutorial's current step when it is about this document.
std::optional<ReviewTutorial::Step> coachStep(const std::optional<TutorialState>& tutorial,
                                              const std::string& documentID);
// The field whose box stands out: the pointed-at one, else the one the
// tutorial's step for this document names, else none (empty).
QString emphasizedField(const QString& hovered, const std::optional<ReviewTutorial::Step>& step);

// The detail pane's page column for QML: `DetailPage { model; documentID }`.
// Reads the shown document's file line, page count, field boxes (with the
// fields that need attention flagged) and the tutorial's field; keeps the
// per-computer choice of showing the page; starts the pane's work.
class DetailPage : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(QString fileLine READ fileLine NOTIFY changed)
    Q_PROPERTY(QString fileSize READ fileSize NOTIFY changed)
    Q_PROPERTY(QString pageCountText READ pageCount NOTIFY changed)
    Q_PROPERTY(bool hasOriginal READ hasOriginal NOTIFY changed)
    // [{field, page, x, y, width, height, flagged}], boxes in page points
    // from the lower-left corner, pages from 0.
    Q_PROPERTY(QVariantList boxes READ boxes NOTIFY changed)
    // The field the tutorial points at on this document; empty for none.
    Q_PROPERTY(QString coachField READ coachField NOTIFY changed)
    // This computer's choice: show the page column (true when never made).
    Q_PROPERTY(bool showPage READ showPage NOTIFY showPageChanged)

public:
    explicit DetailPage(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);
    QString fileLine() const { return fileLine_; }
    QString fileSize() const { return fileSize_; }
    QString pageCount() const { return pageCount_; }
    bool hasOriginal() const { return hasOriginal_; }
    QVariantList boxes() const { return boxes_; }
    QString coachField() const { return coachField_; }
    bool showPage() const;

    // The page toggle for the pane `pane` (whose window may grow) at its
    // measured width; keeps the new choice and returns it.
    Q_INVOKABLE bool togglePage(QQuickItem* pane, double paneWidth);
    // The column's place in a pane that wide: whether it shows, its width.
    Q_INVOKABLE bool columnShown(bool showPage, double paneWidth) const {
        return pageColumnShown(showPage, paneWidth);
    }
    Q_INVOKABLE double columnWidth(double paneWidth) const { return pageColumnWidth(paneWidth); }
    // The pane's start-up work: where each field lies, in words, by field
    // key ...
    Q_INVOKABLE QVariantMap spokenAnchors() const;
    // ... and the pages of the next documents in the queue, prepared in the
    // background.
    Q_INVOKABLE void prefetchNext(int pageWidth);

Q_SIGNALS:
    void documentIDChanged();
    void showPageChanged();

protected:
    void modelUpdated() override;

private:
    void setShowPage(bool show);

    QString documentID_;
    QString fileLine_;
    QString fileSize_;
    QString pageCount_;
    bool hasOriginal_ = false;
    QVariantList boxes_;
    QString coachField_;
};

} // namespace rz
