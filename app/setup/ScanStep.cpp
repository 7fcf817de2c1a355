#include "setup/ScanStep.h"

#include "core/Localized.h"
#include "model/Format.h"

namespace rz {
namespace {

QString scanStepText(const std::string& text) {
    return QString::fromStdString(text);
}

QString scanStepGrouped(std::int64_t value) {
    return QString::fromStdString(Format::count(value, true));
}

} // namespace

namespace first_scan {

QString statusLine(const std::map<QString, QString>& mailProgress, const QStringList& busy) {
    if (!mailProgress.empty()) {
        return scanStepText(L("Scanning · %@", {mailProgress.begin()->second.toStdString()},
                              "%@ is what a mailbox's sync is doing."));
    }
    if (!busy.isEmpty()) {
        return scanStepText(L("Reading %@…", {busy.front().toStdString()},
                              "%@ is a file being read or an operation in progress."));
    }
    return scanStepText(
        L("Waiting for new documents · checked every 15 min while Rizozazez Zudur is open"));
}

QString primaryText(std::int64_t documents) {
    return documents >= enoughDocuments ? scanStepText(L("Continue"))
                                        : scanStepText(L("Continue when 3 are ready"));
}

} // namespace first_scan

ScanStepCounts::ScanStepCounts(QObject* parent)
    : ModelPresenter({&AppModel::mailProgressChanged, &AppModel::busyChanged}, parent) {}

void ScanStepCounts::modelUpdated() {
    // A sync changes its progress line often; the counts are read once for
    // a burst of changes.
    afterBurst([this] { refresh(); });
}

void ScanStepCounts::refresh() {
    burstAnswered();
    counts_ = model_ ? model_->setupCounts() : AppModel::SetupCounts{};
    Q_EMIT changed();
}

QString ScanStepCounts::messages() const {
    return scanStepGrouped(counts_.messages);
}
QString ScanStepCounts::documents() const {
    return scanStepGrouped(counts_.documents);
}
QString ScanStepCounts::review() const {
    return scanStepGrouped(counts_.review);
}

QString ScanStepCounts::line() const {
    if (!model_) {
        return first_scan::statusLine({}, {});
    }
    return first_scan::statusLine(model_->mailProgress(), model_->busy());
}

} // namespace rz
