#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ReviewItem.h"
#endif
#include "model/ModelTypes.h"
#include "theme/ModelPresenter.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rz {

class AppModel;

// This computer's choice whether the detail pane shows the page beside the
// fields; true while never written.
inline constexpr std::string_view showPageKey = "Rizozazez.showPage";

// The document the detail pane shows: in the library the library's item
// selected there, in every other section (none included) the review
// queue's item selected there; none when nothing is selected or the
// selected id is not in that list.
const ReviewItem* frameSelectedItem(const AppModel& model);

// Whether the detail pane asks, every minute, whether the first scan
// found nothing: only in the review section with an empty queue and
// nothing selected.
bool frameWatchesNothingFound(const AppModel& model);

// What the detail pane says when it shows no document, in a business that
// holds `documents` of them.
struct FrameEmptyState {
    QString title;
    QString below;
};
FrameEmptyState frameEmptyState(const std::optional<Section>& section, std::int64_t documents);

// The line under the vendor in the detail pane's stand-in: the kind and the
// document's date.
QString frameDocumentLine(const ReviewItem& item);

// Whether the detail pane shows the page, from this computer's preferences.
bool frameShowsPage(const AppModel& model);

// The documents screen's frame for its QML: which document the detail pane
// shows and what stands there without one, and the tutorial the screen
// hosts. `shown()` runs when the screen comes on screen; after every reload
// of the model the tutorial is brought in line with the queue and started
// when it is due.
class DocumentsFrame : public ModelPresenter {
    Q_OBJECT
    // The selected document's id; empty for none.
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY changed)
    // The library's rows are still being read, and its selection with them:
    // none selected meanwhile is no reason to let the pane go.
    Q_PROPERTY(bool choosing READ choosing NOTIFY changed)
    Q_PROPERTY(QString selectedVendor READ selectedVendor NOTIFY changed)
    Q_PROPERTY(QString selectedLine READ selectedLine NOTIFY changed)
    Q_PROPERTY(bool watchesNothingFound READ watchesNothingFound NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyBelow READ emptyBelow NOTIFY changed)

public:
    explicit DocumentsFrame(QObject* parent = nullptr);

    QString selectedID() const;
    bool choosing() const;
    QString selectedVendor() const;
    QString selectedLine() const;
    bool watchesNothingFound() const;
    QString emptyTitle() const;
    QString emptyBelow() const;

    Q_INVOKABLE void shown();
    // The messages looked at while nothing was found, at the model's clock's
    // now; undefined when the card is not due.
    Q_INVOKABLE QVariant nothingFound() const;
    Q_INVOKABLE bool showsPage() const;

    // After a reload: re-aligns the tutorial, then starts it when due.
    void reloaded();

private:
    QMetaObject::Connection revision_;
};

} // namespace rz
