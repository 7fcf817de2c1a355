/*
 * Feeds the settings pane for mailboxes, folders and the sync interval: it words both source
 * lists, offers the intervals and saves the one picked. Without a model the lists are empty, the
 * interval is the default one, and the actions do nothing.
 */
#include "Shell/SourcesPane.h"

#include "Intake/IntakeFacet.h"
#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <QStringList>
#include <QVariantMap>

namespace rz {

namespace sources_pane {

QString names(const std::vector<SourceRecord>& sources) {
    if (sources.empty())
        return QString::fromStdString(L("None yet"));
    QStringList shown;
    // Mailboxes keep their display name as it is; other kinds go through Format::folderFirst.
    for (const SourceRecord& source : sources)
        shown.push_back(QString::fromStdString(source.kind == SourceRecord::Kind::imap
                                                   ? source.displayName
                                                   : Format::folderFirst(source.displayName)));
    return shown.join(QStringLiteral(", "));
}

QVariantList syncOptions() {
    QVariantList options;
    // A choice of 15 would read "Every 15 minutes"; zero stands for syncing by hand and gets its
    // own wording.
    for (const std::int64_t minutes : AppSettings::syncChoices) {
        const std::string label = minutes > 0
                                      ? L("Every %lld minutes", {static_cast<long long>(minutes)})
                                      : L("Only when I click Sync now");
        options.push_back(QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(minutes)},
                                      {QStringLiteral("label"), QString::fromStdString(label)}});
    }
    return options;
}

} // namespace sources_pane

SourcesPanePresenter::SourcesPanePresenter(QObject* parent)
    : ModelPresenter({&AppModel::settingsChanged, &IntakeFacet::mailboxesChanged,
                      &IntakeFacet::sourcesChanged},
                     parent) {}

qint64 SourcesPanePresenter::syncMinutes() const {
    return model_ ? model_->settings().syncMinutes : AppSettings{}.syncMinutes;
}

QString SourcesPanePresenter::mailboxes() const {
    return sources_pane::names(model_ ? model_->intake().mailboxes() : std::vector<SourceRecord>{});
}

QString SourcesPanePresenter::folders() const {
    return sources_pane::names(model_ ? model_->intake().sources() : std::vector<SourceRecord>{});
}

void SourcesPanePresenter::setSyncMinutes(qint64 minutes) {
    if (!model_)
        return;
    // The whole settings object is saved, so it starts as a copy of the current one and the other
    // settings keep their values.
    AppSettings updated = model_->settings();
    updated.syncMinutes = minutes;
    model_->saveSettings(updated);
    // A refused save leaves the stored value: the picker shows it again.
    Q_EMIT changed();
}

void SourcesPanePresenter::openSourcesScreen(bool addMailbox) {
    if (!model_)
        return;
    // The sheet for adding a mailbox shows only in the main window, so that window is brought to
    // its sources section first.
    model_->settingsPane().showInMainWindow(Section::sources);
    if (addMailbox)
        model_->intake().setAddingMailbox(true);
}

} // namespace rz
