/*
 * Turns the first scan's counts and the intake's progress into the translated texts of the scan
 * step. The functions in first_scan choose the wording from plain values, and ScanStepCounts feeds
 * them from the model. Its refresh takes one snapshot of the counts, which the figures and the
 * button use until the next refresh, while the status line also reads the live progress and busy
 * lists.
 */
#include "Setup/ScanStep.h"

#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

namespace rz {
namespace {

QString scanStepText(const std::string& text) {
    return QString::fromStdString(text);
}

QString scanStepGrouped(std::int64_t value) {
    return QString::fromStdString(Format::count(value));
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

// With neither flag set, as without a model, the title falls through to the one for messages.
QString lookedAtTitle(bool mailboxes, bool folders) {
    if (folders && !mailboxes) {
        return scanStepText(L("Files looked at"));
    }
    if (folders) {
        return scanStepText(L("Messages and files looked at"));
    }
    return scanStepText(L("Messages looked at"));
}

// With 5 files, no documents, 2 duplicates and 3 files left, this gives "Nothing found yet · 2
// already in the library, 3 not read as documents".
QString nothingFound(const SetupFacet::SetupCounts& counts) {
    if (counts.documents > 0 || counts.files == 0) {
        return {};
    }
    QStringList why;
    if (counts.fileDuplicates > 0) {
        why << scanStepText(L("%lld already in the library", {static_cast<long long>(counts.fileDuplicates)},
                              "Why a folder's first scan found nothing; the number counts files."));
    }
    if (counts.filesLeft > 0) {
        why << scanStepText(L("%lld not read as documents", {static_cast<long long>(counts.filesLeft)},
                              "Why a folder's first scan found nothing; the number counts files."));
    }
    // Files whose outcome is in neither count leave no reason to give, so the caller shows its
    // ordinary status line instead.
    if (why.isEmpty()) {
        return {};
    }
    return scanStepText(L("Nothing found yet · %@", {why.join(QStringLiteral(", ")).toStdString()},
                          "%@ says why, such as: 2 already in the library."));
}

} // namespace first_scan

ScanStepCounts::ScanStepCounts(QObject* parent)
    : ModelPresenter({&IntakeFacet::mailProgressChanged, &AppModel::busyChanged}, parent) {}

void ScanStepCounts::modelUpdated() {
    // A sync changes its progress line often; the counts are read once for
    // a burst of changes.
    afterBurst([this] { refresh(); });
}

void ScanStepCounts::refresh() {
    burstAnswered();
    counts_ = model_ ? model_->setup().setupCounts() : SetupFacet::SetupCounts{};
    // Emitted even when the counts are unchanged, because line() and lookedAtTitle() also depend
    // on model state outside the snapshot.
    Q_EMIT changed();
}

QString ScanStepCounts::lookedAtTitle() const {
    return first_scan::lookedAtTitle(model_ && !model_->intake().mailboxes().empty(),
                                     model_ && !model_->intake().sources().empty());
}
QString ScanStepCounts::messages() const {
    return scanStepGrouped(counts_.messages + counts_.files);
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
    const auto& progress = model_->intake().mailProgress();
    const auto& busy = model_->busy();
    // The reason for finding nothing is shown only when idle; during a sync or a read the counts
    // can still change, so the activity is shown instead.
    if (progress.empty() && busy.isEmpty()) {
        if (const QString why = first_scan::nothingFound(counts_); !why.isEmpty()) {
            return why;
        }
    }
    return first_scan::statusLine(progress, busy);
}

} // namespace rz
