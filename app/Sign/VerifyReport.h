#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "sign/PAdESReport.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

namespace rz {

namespace verify_report {

// One row of a signature's block.
struct Row {
    QString label;
    QString value;
    // "good", "danger" or "text".
    QString tone;
    bool mono = false;

    bool operator==(const Row&) const = default;
};

// A signing or timestamp time in UTC: "5 Mar 2025 14:07 UTC" in English,
// the interface locale's own date and time followed by " UTC" otherwise.
QString time(Instant instant);
// The issuer, and when the certificate's end is known " · valid to " and
// that day.
QString issuedLine(const PAdES::Report& report);
// "PAdES-" and the level, then " · " and the certification lock's title
// when the signature carries one.
QString levelLine(const PAdES::Report& report);
// The rows of one signature, `trust` being who vouches for its certificate.
std::vector<Row> rows(const PAdES::Report& report, const QString& trust);
// "No certificate signature", "Integrity verified" or "Something changed".
QString headline(const std::vector<PAdES::Report>& reports);

} // namespace verify_report

// The verify sheet for QML, as `VerifyReport { model }`: the signatures of
// the signed copy the model is verifying, read from the store and checked
// each time the model or the language changes.
class VerifyReport : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // One list of rows per signature: [[{label, value, tone, mono}]].
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)

public:
    explicit VerifyReport(QObject* parent = nullptr);

    QString kicker() const;
    QString headline() const;
    bool empty() const { return reports_.empty(); }
    QVariantList blocks() const;

protected:
    void modelUpdated() override;

private:
    std::string fileName_;
    std::vector<PAdES::Report> reports_;
};

} // namespace rz
