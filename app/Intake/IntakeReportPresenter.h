#pragma once

#include "model/IntakeTally.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// The heading of the intake report: how many files the run refused.
std::string intakeReportTitle(std::int64_t refused);

// The intake report sheet's content, for QML as `IntakeReportPresenter {
// model }`: the files of the last run added by hand that brought nothing,
// each with why. It keeps the last report once the model's goes, so the
// sheet can fade out with its text. Texts are localized when read.
class IntakeReportPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The run's toast line: what did come in.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // [{name, reason, failed}] in arrival order.
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)

public:
    explicit IntakeReportPresenter(QObject* parent = nullptr);

    bool ready() const { return report_.has_value(); }
    QString title() const;
    QString summary() const;
    QVariantList files() const;

    // Empties the model's report, which closes the sheet.
    Q_INVOKABLE void close();

protected:
    void modelUpdated() override;

private:
    std::optional<IntakeRefusals> report_;
};

} // namespace rz
