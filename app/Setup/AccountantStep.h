#pragma once

#include "Setup/SetupFacet.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <optional>
#include <string>

namespace rz {

namespace accountant_step {

// Continue can be pressed: a name that is more than spaces and tabs, and an
// address with an at sign.
bool canContinue(const QString& name, const QString& email);

// "<business> is set up.", or "Your business is set up." without one.
QString doneTitle(const std::optional<std::string>& business);
// "<n> documents found · <m> need review. …", of the first scan's counts.
QString doneText(const SetupFacet::SetupCounts& found);

} // namespace accountant_step

// The accountant step's form for QML, as `AccountantForm { model }`; the
// typed name and address stay in the view.
class AccountantForm : public ModelPresenter {
    Q_OBJECT

public:
    explicit AccountantForm(QObject* parent = nullptr);

    Q_INVOKABLE bool canContinue(const QString& name, const QString& email) const;
    // Records the accountant as typed; a failure shows as the model's error.
    Q_INVOKABLE void record(const QString& name, const QString& email);
};

// The done step's summary for QML, as `DoneSummary { model }`: read again
// whenever the model's business or documents change.
class DoneSummary : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit DoneSummary(QObject* parent = nullptr);

    // Worded at each read, so that they follow the interface language.
    QString title() const { return accountant_step::doneTitle(business_); }
    QString text() const { return accountant_step::doneText(counts_); }

protected:
    void modelUpdated() override;

private:
    void refresh();

    std::optional<std::string> business_;
    SetupFacet::SetupCounts counts_;
};

} // namespace rz
