#pragma once

#include "model/Worded.h"
#include "theme/ModelPresenter.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <filesystem>

namespace rz {

class SetupAssistant;

namespace business_step {

// The country the form starts with: the locale's region, "MA" when it has
// none.
QString startingCountry(const QLocale& locale);
// "ICE / IF number" for Morocco, "VAT number" elsewhere.
QString numberLabel(const QString& country);
// The number field's placeholder, with an example ICE for Morocco.
QString numberPlaceholder(const QString& country);
// The folder as shown: the home folder written as "~".
QString shownFolder(const std::filesystem::path& folder, const std::filesystem::path& home);
// The twelve months as picker options [{value, label}], January first.
QVariantList monthOptions();

} // namespace business_step

// The business step's form: `BusinessStepForm { model; frame }`. Starts with
// the country of this computer's region and its currency, VAT registered,
// the further options folded and the program's data folder as the parent.
class BusinessStepForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QObject* frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString country READ country WRITE chooseCountry NOTIFY formChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY formChanged)
    Q_PROPERTY(bool vat READ vat WRITE setVat NOTIFY formChanged)
    Q_PROPERTY(QString vatNumber READ vatNumber WRITE setVatNumber NOTIFY formChanged)
    Q_PROPERTY(bool more READ more WRITE setMore NOTIFY formChanged)
    Q_PROPERTY(QString legalName READ legalName WRITE setLegalName NOTIFY formChanged)
    Q_PROPERTY(int fiscalStart READ fiscalStart WRITE setFiscalStart NOTIFY formChanged)
    Q_PROPERTY(QString parentText READ parentText NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY formChanged)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY formChanged)
    Q_PROPERTY(QString numberPlaceholder READ numberPlaceholder NOTIFY formChanged)
    // Maps { value, label } for the pickers.
    Q_PROPERTY(QVariantList countries READ countries NOTIFY formChanged)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)
    Q_PROPERTY(QVariantList months READ months NOTIFY formChanged)

public:
    explicit BusinessStepForm(QObject* parent = nullptr);

    QObject* frame() const;
    void setFrame(QObject* frame);

    QString name() const { return name_; }
    void setName(const QString& name);
    QString country() const { return country_; }
    // A different country sets its own currency, replacing a chosen one.
    void chooseCountry(const QString& country);
    QString currency() const { return currency_; }
    void setCurrency(const QString& currency);
    bool vat() const { return vat_; }
    void setVat(bool vat);
    QString vatNumber() const { return vatNumber_; }
    void setVatNumber(const QString& number);
    bool more() const { return more_; }
    void setMore(bool more);
    QString legalName() const { return legalName_; }
    void setLegalName(const QString& name);
    int fiscalStart() const { return fiscalStart_; }
    void setFiscalStart(int month);
    const std::filesystem::path& parentFolder() const { return parent_; }
    void setParentFolder(const std::filesystem::path& folder);
    QString parentText() const;
    QString error() const { return QString::fromStdString(error_.text()); }
    bool canCreate() const;
    QString numberLabel() const { return business_step::numberLabel(country_); }
    QString numberPlaceholder() const { return business_step::numberPlaceholder(country_); }
    QVariantList countries() const;
    QVariantList currencies() const;
    QVariantList months() const { return business_step::monthOptions(); }

    // Makes the store, attaches it and hands its recovery key to the frame;
    // a failure stays in `error` and the step stays.
    Q_INVOKABLE void create();
    // Asks for the folder the store's own folder goes in.
    Q_INVOKABLE void choose();

Q_SIGNALS:
    void frameChanged();
    void formChanged();

protected:
    void modelUpdated() override;

private:
    QPointer<SetupAssistant> frame_;
    QString name_;
    QString country_;
    QString currency_;
    bool vat_ = true;
    QString vatNumber_;
    bool more_ = false;
    QString legalName_;
    int fiscalStart_ = 1;
    std::filesystem::path parent_;
    // Worded when read: the step stays on screen across a change of language.
    Worded error_;
};

} // namespace rz
