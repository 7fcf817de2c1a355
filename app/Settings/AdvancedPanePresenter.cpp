/*
 * Passes clicks in the advanced pane on to the log, the settings facet and the hand-over facet,
 * and keeps what comes back for display. The three long operations share one pattern: a flag
 * blocks a second start, a result sentence replaces the default note, and changed() has QML read
 * all properties again. Diagnostics and export report through callbacks that may outlive the pane,
 * while the index rebuild runs on a zero timer. Without a model the operations do nothing, but the
 * log level still works.
 */
#include "Settings/AdvancedPanePresenter.h"

#include "HandOver/HandOverFacet.h"
#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace rz {

QString logLevelNote(const std::optional<Instant>& verboseUntil, const std::string& zone) {
    if (!verboseUntil) {
        return QString::fromStdString(
            L("Verbose also writes the name of each command sent to your mail servers (never "
              "what's in them), for a day."));
    }
    // Matches by prefix, so "en" and "en-GB" both count as English.
    const bool english = Interface::locale().starts_with("en");
    const std::string until =
        Format::moment(*verboseUntil, zone, english, "d MMM yyyy, HH:mm", "yMMMdjmm");
    return QString::fromStdString(L("Verbose until %@, then back to normal by itself.", {until},
                                    "Settings, Advanced, log level: %@ is a date with a time."));
}

// level_ is read through log_, so log_ has to stay declared before level_ in the class: members
// are initialised in declaration order.
AdvancedSettings::AdvancedSettings(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged}, parent), log_(&EngineLog::shared()),
      level_(log_->level()) {}

void AdvancedSettings::setLog(EngineLog& log) {
    log_ = &log;
    level_ = log.level();
    Q_EMIT changed();
}

bool AdvancedSettings::storeOpen() const {
    return model_ && model_->store();
}

// The raw name is a view that need not end in a null character, so its size is passed along.
QString AdvancedSettings::logLevel() const {
    const std::string_view raw = toRaw(level_);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// The values are untranslated because the picker's choice goes through fromRaw() in
// chooseLogLevel(); only the labels are localized.
QVariantList AdvancedSettings::logLevels() const {
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("normal")},
                        {QStringLiteral("label"), QString::fromStdString(L("Normal"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("verbose")},
                        {QStringLiteral("label"), QString::fromStdString(L("Verbose"))}}};
}

// Without a model the zone is empty. The end time is asked of the log at each read, not kept here.
QString AdvancedSettings::logLevelNoteText() const {
    const std::string zone = model_ ? model_->services().clock->calendar().zoneId() : std::string();
    return logLevelNote(log_->verboseUntil(), zone);
}

// Only an unset result brings up the default text; a result holding an empty string would show as
// an empty note. The search and export notes work the same way.
QString AdvancedSettings::diagnosticsNote() const {
    return diagnostics_.value_or(QString::fromStdString(
        L("A zip for support: the logs, the app and system versions, how many documents are in "
          "each state and how much space they take. Never a document, a password or a key.")));
}

QString AdvancedSettings::searchNote() const {
    return result_.value_or(QString::fromStdString(
        L("Search finds vendors, numbers and the text of every page. If a document you know is "
          "there doesn't show up, rebuild it.")));
}

QString AdvancedSettings::exportNote() const {
    return exported_.value_or(QString::fromStdString(
        L("A plain folder with every original under its own name, every copy and signature, and "
          "every table as CSV and JSON, for all your businesses (archived ones too). Nothing in "
          "it needs Rizozazez Zudur to read.")));
}

// An unknown level name is ignored without a signal. The level is read back from the log, so the
// picker shows what the log holds, not what was asked for.
void AdvancedSettings::chooseLogLevel(const QString& level) {
    const auto chosen = fromRaw<EngineLog::Level>(level.toStdString());
    if (!chosen) {
        return;
    }
    log_->setLevel(*chosen);
    level_ = log_->level();
    Q_EMIT changed();
}

void AdvancedSettings::showLogs() {
    if (model_) {
        model_->settingsPane().showLogs();
    }
}

void AdvancedSettings::copyDiagnostics() {
    if (!model_ || gathering_) {
        return;
    }
    // Set before the call, so that the callback's reset is the last write whenever it comes.
    gathering_ = true;
    Q_EMIT changed();
    QPointer<AdvancedSettings> pane(this);
    model_->settingsPane().copyDiagnostics([pane](std::optional<QString> sentence) {
        // The pane may be gone by the time the archive is ready; the QPointer is null then.
        if (!pane) {
            return;
        }
        // No archive: the default note comes back, never a stale sentence.
        pane->diagnostics_ = std::move(sentence);
        pane->gathering_ = false;
        Q_EMIT pane->changed();
    });
}

void AdvancedSettings::contactSupport() {
    if (model_) {
        model_->settingsPane().contactSupport();
    }
}

void AdvancedSettings::sendFeedback() {
    if (model_) {
        model_->settingsPane().openFeedback(FeedbackMoment::menu);
    }
}

void AdvancedSettings::rebuildSearchIndex() {
    if (!model_ || working_) {
        return;
    }
    working_ = true;
    Q_EMIT changed();
    // The rebuild holds this thread; "Rebuilding…" is drawn before it starts.
    QPointer<AdvancedSettings> pane(this);
    QTimer::singleShot(0, this, [pane] {
        // The model is tested again because the event loop has run since the click.
        if (!pane || !pane->model_) {
            return;
        }
        pane->result_ = pane->model_->settingsPane().rebuildSearchIndex();
        pane->working_ = false;
        Q_EMIT pane->changed();
    });
}

void AdvancedSettings::setUpBusiness() {
    if (!model_) {
        return;
    }
    model_->setLaunch(Launch::setup());
    model_->settingsPane().showInMainWindow(Section::review);
}

void AdvancedSettings::exportEverything() {
    if (!model_ || exporting_) {
        return;
    }
    QPointer<AdvancedSettings> pane(this);
    const bool started = model_->handOver().exportEverything([pane](const QString& sentence) {
        if (!pane) {
            return;
        }
        pane->exported_ = sentence;
        pane->exporting_ = false;
        Q_EMIT pane->changed();
    });
    // Taken from the call's answer, so an export that did not start leaves the button usable. This
    // counts on the callback coming after the call has returned.
    exporting_ = started;
    Q_EMIT changed();
}

} // namespace rz
