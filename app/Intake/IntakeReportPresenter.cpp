/*
 * Gives QML the report of refused files from a copy of its own. modelUpdated refreshes the copy
 * whenever the model has a report, and the getters read only that copy, returning empty values
 * until the first one arrives. Closing clears the model's report, not the copy.
 */
#include "Intake/IntakeReportPresenter.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

std::string intakeReportTitle(std::int64_t refused) {
    return L("%lld files weren't added", {refused},
             "Heading of the report of files added by hand that brought nothing.");
}

IntakeReportPresenter::IntakeReportPresenter(QObject* parent)
    : ModelPresenter({&IntakeFacet::intakeReportChanged}, parent) {}

void IntakeReportPresenter::modelUpdated() {
    if (model_ && model_->intake().intakeReport()) {
        // Copied before the base class runs, so whatever its update sets off already reads the new
        // report.
        report_ = model_->intake().intakeReport();
    }
    ModelPresenter::modelUpdated();
}

QString IntakeReportPresenter::title() const {
    if (!report_) {
        return {};
    }
    return QString::fromStdString(
        intakeReportTitle(static_cast<std::int64_t>(report_->files.size())));
}

QString IntakeReportPresenter::summary() const {
    return report_ ? QString::fromStdString(report_->summary.text()) : QString();
}

QVariantList IntakeReportPresenter::files() const {
    QVariantList rows;
    if (!report_) {
        return rows;
    }
    for (const RefusedFile& file : report_->files) {
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(file.name)},
                                {QStringLiteral("reason"), QString::fromStdString(file.reason.text())},
                                {QStringLiteral("failed"), file.failed}});
    }
    return rows;
}

void IntakeReportPresenter::close() {
    // With no report to clear, the model is left alone and no needless change is made.
    if (model_ && model_->intake().intakeReport()) {
        model_->intake().setIntakeReport(std::nullopt);
    }
}

} // namespace rz
