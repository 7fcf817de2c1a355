#pragma once

#include "records/ContactRecord.h"
#include "store/Business.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace rz {

namespace business_pane {

// Whether the pane holds edits the store does not: true while nothing was
// read yet, or when a detail or the accountant's name or address differs
// from what is stored (an absent contact or address counts as empty).
bool changed(const Business::Details& details, const std::optional<Business::Details>& saved,
             const QString& accountantName, const QString& accountantEmail,
             const std::optional<ContactRecord>& accountant);
// The label of the tax number row: "ICE / IF number" in Morocco, else
// "VAT number".
QString numberLabel(const QString& country);
// What saving a new country does to a VAT-registered business; empty when
// the save leaves the rates alone.
QString countryNote(const Business::Details& details, const std::optional<Business::Details>& saved,
                    const QString& baseCurrency);
// Why the base currency cannot change; `baseCurrency` empty without a
// business.
QString baseCurrencyNote(const QString& baseCurrency);

} // namespace business_pane

// The settings window's business pane: the details on the cover sheet and
// the accountant contact, kept here until "Save changes"; the income basis
// and the accountant's language, written as soon as they are chosen.
class BusinessSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY editsChanged)
    Q_PROPERTY(QString legalName READ legalName WRITE setLegalName NOTIFY editsChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY editsChanged)
    Q_PROPERTY(bool vatRegistered READ vatRegistered WRITE setVatRegistered NOTIFY editsChanged)
    Q_PROPERTY(QString vatNumber READ vatNumber WRITE setVatNumber NOTIFY editsChanged)
    Q_PROPERTY(int fiscalYearStartMonth READ fiscalYearStartMonth WRITE setFiscalYearStartMonth
                   NOTIFY editsChanged)
    Q_PROPERTY(QString accountantName READ accountantName WRITE setAccountantName NOTIFY editsChanged)
    Q_PROPERTY(QString accountantEmail READ accountantEmail WRITE setAccountantEmail
                   NOTIFY editsChanged)
    Q_PROPERTY(bool changed READ isChanged NOTIFY editsChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY editsChanged)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY editsChanged)
    Q_PROPERTY(QString countryNote READ countryNote NOTIFY editsChanged)
    Q_PROPERTY(QString vatToggleLabel READ vatToggleLabel NOTIFY editsChanged)
    Q_PROPERTY(QString baseCurrency READ baseCurrency NOTIFY changed)
    Q_PROPERTY(QString baseCurrencyNote READ baseCurrencyNote NOTIFY changed)
    // "issueDate" or "paidDate".
    Q_PROPERTY(QString incomeBasis READ incomeBasis NOTIFY changed)
    Q_PROPERTY(QString incomeNote READ incomeNote NOTIFY changed)
    Q_PROPERTY(QVariantList incomeOptions READ incomeOptions NOTIFY changed)
    Q_PROPERTY(QVariantList countryOptions READ countryOptions NOTIFY changed)
    Q_PROPERTY(QVariantList monthOptions READ monthOptions NOTIFY changed)
    // The stored accountant contact: whether there is one, its id, language
    // (undefined for the application's own) and bundle template.
    Q_PROPERTY(bool hasAccountant READ hasAccountant NOTIFY changed)
    Q_PROPERTY(QString accountantID READ accountantID NOTIFY changed)
    Q_PROPERTY(QVariant accountantLanguage READ accountantLanguage NOTIFY changed)
    Q_PROPERTY(QString accountantTemplateID READ accountantTemplateID NOTIFY changed)

public:
    explicit BusinessSettings(QObject* parent = nullptr);

    QString name() const { return QString::fromStdString(details_.name); }
    QString legalName() const { return QString::fromStdString(details_.legalName); }
    QString country() const { return QString::fromStdString(details_.country); }
    bool vatRegistered() const { return details_.vatRegistered; }
    QString vatNumber() const { return QString::fromStdString(details_.vatNumber); }
    int fiscalYearStartMonth() const { return static_cast<int>(details_.fiscalYearStartMonth); }
    QString accountantName() const { return accountantName_; }
    QString accountantEmail() const { return accountantEmail_; }
    void setName(const QString& value);
    void setLegalName(const QString& value);
    void setCountry(const QString& value);
    void setVatRegistered(bool value);
    void setVatNumber(const QString& value);
    void setFiscalYearStartMonth(int value);
    void setAccountantName(const QString& value);
    void setAccountantEmail(const QString& value);

    bool isChanged() const;
    QString problem() const { return problem_; }
    QString numberLabel() const { return business_pane::numberLabel(country()); }
    QString countryNote() const;
    QString vatToggleLabel() const;
    QString baseCurrency() const;
    QString baseCurrencyNote() const;
    QString incomeBasis() const;
    QString incomeNote() const;
    QVariantList incomeOptions() const;
    QVariantList countryOptions() const;
    QVariantList monthOptions() const;
    bool hasAccountant() const;
    QString accountantID() const;
    QVariant accountantLanguage() const;
    QString accountantTemplateID() const;

    // Reads the pane's state from the model: the details, the accountant's
    // name and address; clears the problem.
    Q_INVOKABLE void load();
    // Writes everything edited in one go; on success reads it back.
    Q_INVOKABLE void save();
    // Written at once: "issueDate" or "paidDate".
    Q_INVOKABLE void setIncomeBasis(const QString& basis);
    // Written at once: a language code, or undefined for the application's.
    Q_INVOKABLE void setAccountantLanguage(const QVariant& language);

Q_SIGNALS:
    void editsChanged();

protected:
    void modelUpdated() override;

private:
    // The business's income basis, read from the store once per reload.
    void readIncomeBasis();
    std::optional<std::string> activeBusinessID() const;

    template <typename Value> void edit(Value& field, Value value);

    Business::Details details_{.name = {},
                               .legalName = {},
                               .country = "MA",
                               .vatRegistered = false,
                               .vatNumber = {},
                               .fiscalYearStartMonth = 1};
    std::optional<Business::Details> saved_;
    // The business whose details and accountant were last read.
    std::optional<std::string> loadedFor_;
    QString accountantName_;
    QString accountantEmail_;
    QString problem_;
    bool paidDate_ = false;
};

} // namespace rz
