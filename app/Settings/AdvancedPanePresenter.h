#pragma once

#include "core/EngineLog.h"
#include "core/Instant.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// The note under the log level: until when verbose logging runs (written
// in the interface language and this computer's zone), or what verbose
// adds while it is off.
QString logLevelNote(const std::optional<Instant>& verboseUntil, const std::string& zone);

// The advanced settings pane: the engine log, diagnostics and support, the
// feedback form, the search index, another business, exporting everything.
// It keeps the sentences the operations hand back and the flags that keep a
// running operation's button from starting it twice; everything else it
// reads from the model or the log each time.
class AdvancedSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool storeOpen READ storeOpen NOTIFY changed)
    // "normal" or "verbose", as the picker shows it.
    Q_PROPERTY(QString logLevel READ logLevel NOTIFY changed)
    // { value, label } for the picker, normal first.
    Q_PROPERTY(QVariantList logLevels READ logLevels NOTIFY changed)
    Q_PROPERTY(QString logLevelNote READ logLevelNoteText NOTIFY changed)
    Q_PROPERTY(QString diagnosticsNote READ diagnosticsNote NOTIFY changed)
    Q_PROPERTY(bool gathering READ gathering NOTIFY changed)
    Q_PROPERTY(QString searchNote READ searchNote NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString exportNote READ exportNote NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)

public:
    explicit AdvancedSettings(QObject* parent = nullptr);

    // The log the pane reads and sets (tests give their own; it must outlive
    // the pane). The level shown is read from it again.
    void setLog(EngineLog& log);

    bool storeOpen() const;
    QString logLevel() const;
    QVariantList logLevels() const;
    QString logLevelNoteText() const;
    QString diagnosticsNote() const;
    bool gathering() const { return gathering_; }
    QString searchNote() const;
    bool working() const { return working_; }
    QString exportNote() const;
    bool exporting() const { return exporting_; }

    // Sets the log's level and shows the level the log then has.
    Q_INVOKABLE void chooseLogLevel(const QString& level);
    Q_INVOKABLE void showLogs();
    Q_INVOKABLE void copyDiagnostics();
    Q_INVOKABLE void contactSupport();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void rebuildSearchIndex();
    // Shows the setup assistant in the main window; the open store stays.
    Q_INVOKABLE void setUpBusiness();
    Q_INVOKABLE void exportEverything();

private:
    EngineLog* log_;
    EngineLog::Level level_;
    std::optional<QString> result_;
    bool working_ = false;
    std::optional<QString> exported_;
    bool exporting_ = false;
    std::optional<QString> diagnostics_;
    bool gathering_ = false;
};

} // namespace rz
