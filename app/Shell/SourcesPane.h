#pragma once

#include "records/SourceRecord.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

namespace sources_pane {

// The names of the sources joined by ", ", or "None yet".
QString names(const std::vector<SourceRecord>& sources);
// The choices of how often sources are checked: "Every 5 minutes" … and
// "Only when I click Sync now" for 0.
QVariantList syncOptions();

} // namespace sources_pane

// The sources pane: how often every source is checked, which mailboxes and
// watched folders there are, and the way to the Sources screen.
class SourcesPanePresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantList syncOptions READ syncOptions NOTIFY changed)
    Q_PROPERTY(qint64 syncMinutes READ syncMinutes NOTIFY changed)
    Q_PROPERTY(QString mailboxes READ mailboxes NOTIFY changed)
    Q_PROPERTY(QString folders READ folders NOTIFY changed)

public:
    explicit SourcesPanePresenter(QObject* parent = nullptr);

    QVariantList syncOptions() const { return sources_pane::syncOptions(); }
    qint64 syncMinutes() const;
    QString mailboxes() const;
    QString folders() const;

    // Stores how often sources are checked; 0 for only on request.
    Q_INVOKABLE void setSyncMinutes(qint64 minutes);
    // Shows the Sources screen in the main window, with the add-mailbox sheet
    // when `addMailbox`; the settings window stays open.
    Q_INVOKABLE void openSourcesScreen(bool addMailbox);
};

} // namespace rz
