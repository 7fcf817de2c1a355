#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// ---- The new-business sheet ----

// A country the new-business sheet offers: its code, its name in the
// interface language (the code where the language has none) and the
// currency choosing it sets.
struct CountryChoice {
    QString code;
    QString label;
    QString currency;
    bool operator==(const CountryChoice&) const = default;
};

// The setup countries in their fixed order, named in `language` ("en",
// "fr", "ar").
std::vector<CountryChoice> newBusinessCountries(const std::string& language);
// The same countries as picker options [{value, label}], named in the
// interface language as it is now.
QVariantList businessCountryOptions();
// The twelve currencies the sheet offers, in order.
const std::vector<QString>& newBusinessCurrencies();
// The VAT number field's placeholder for a country.
QString vatNumberPlaceholder(const QString& country);
// True when the name, trimmed of blanks and tabs, is not empty.
bool businessNameGiven(const QString& name);

// The sheet's state for QML: `NewBusinessForm { model }`. Starts at MA, MAD,
// VAT registered, empty name and number; a refusal stays in `problem` with
// every field as typed.
class NewBusinessForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString country READ country WRITE chooseCountry NOTIFY formChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY formChanged)
    Q_PROPERTY(bool vat READ vat WRITE setVat NOTIFY formChanged)
    Q_PROPERTY(QString vatNumber READ vatNumber WRITE setVatNumber NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)
    Q_PROPERTY(QString numberPlaceholder READ numberPlaceholder NOTIFY textsChanged)
    // Maps { value, label } for the pickers.
    Q_PROPERTY(QVariantList countries READ countries NOTIFY textsChanged)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)

public:
    explicit NewBusinessForm(QObject* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QString country() const { return country_; }
    // A new country sets its currency; the same country again changes nothing.
    void chooseCountry(const QString& country);
    QString currency() const { return currency_; }
    void setCurrency(const QString& currency);
    bool vat() const { return vat_; }
    void setVat(bool vat);
    QString vatNumber() const { return vatNumber_; }
    void setVatNumber(const QString& number);
    QString problem() const { return problem_; }
    bool canAdd() const { return businessNameGiven(name_); }
    QString numberPlaceholder() const { return vatNumberPlaceholder(country_); }
    QVariantList countries() const;
    QVariantList currencies() const;

    // Adds the business and switches to it; true when the sheet may close.
    Q_INVOKABLE bool add();

Q_SIGNALS:
    void formChanged();
    void textsChanged();

private:
    QString name_;
    QString country_ = QStringLiteral("MA");
    QString currency_ = QStringLiteral("MAD");
    bool vat_ = true;
    QString vatNumber_;
    QString problem_;
};

// ---- The delete sheet ----

// The typed name confirms a deletion: with space separators and tabs
// trimmed at both ends (line breaks kept), the same characters in the same
// case as the name, canonically equivalent spellings counting as equal.
bool deletionConfirmed(const QString& typed, const QString& name);

// The delete sheet's state: `DeleteBusinessForm { model; businessID;
// businessName }`.
class DeleteBusinessForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString businessID MEMBER businessID_ NOTIFY formChanged)
    Q_PROPERTY(QString businessName MEMBER businessName_ NOTIFY formChanged)
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY formChanged)

public:
    explicit DeleteBusinessForm(QObject* parent = nullptr);

    QString typed() const { return typed_; }
    void setTyped(const QString& typed);
    QString problem() const { return problem_; }
    bool canDelete() const { return deletionConfirmed(typed_, businessName_); }

    // Deletes with the name exactly as typed; true when the sheet may close.
    Q_INVOKABLE bool deleteNow();

Q_SIGNALS:
    void formChanged();

private:
    QString businessID_;
    QString businessName_;
    QString typed_;
    QString problem_;
};

// ---- The lifecycle rows ----

// What the rows show, worked out from the model.
struct LifecycleRowsState {
    bool shown = false;
    bool mayClose = false;
    // The Archive and Delete rows: only with two businesses or more.
    bool showsArchiveAndDelete = false;
    bool activeArchived = false;
    QString activeID;
    QString activeName;
    QString archiveNote;
    QString archiveLink;
    bool archiveEnabled = false;
    QString deleteNote;
    QString deleteLink;
    bool deleteEnabled = true;
    // The archived businesses other than the active one: id, name, currency.
    struct Archived {
        QString id;
        QString name;
        QString currency;
        bool operator==(const Archived&) const = default;
    };
    std::vector<Archived> archived;
};

// The rows for the model as it is now; asks the store once for what
// forbids deleting the active business.
LifecycleRowsState lifecycleRows(AppModel& model);

// The rows for QML: `BusinessLifecycleModel { model }`.
class BusinessLifecycleModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool mayClose READ mayClose NOTIFY changed)
    Q_PROPERTY(bool showsArchiveAndDelete READ showsArchiveAndDelete NOTIFY changed)
    Q_PROPERTY(QString activeID READ activeID NOTIFY changed)
    Q_PROPERTY(QString activeName READ activeName NOTIFY changed)
    Q_PROPERTY(QString archiveNote READ archiveNote NOTIFY changed)
    Q_PROPERTY(QString archiveLink READ archiveLink NOTIFY changed)
    Q_PROPERTY(bool archiveEnabled READ archiveEnabled NOTIFY changed)
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY changed)
    Q_PROPERTY(QString deleteLink READ deleteLink NOTIFY changed)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY changed)
    // Maps { id, name, currency }.
    Q_PROPERTY(QVariantList archived READ archived NOTIFY changed)

public:
    explicit BusinessLifecycleModel(QObject* parent = nullptr);

    bool shown() const { return state_.shown; }
    bool mayClose() const { return state_.mayClose; }
    bool showsArchiveAndDelete() const { return state_.showsArchiveAndDelete; }
    QString activeID() const { return state_.activeID; }
    QString activeName() const { return state_.activeName; }
    QString archiveNote() const { return state_.archiveNote; }
    QString archiveLink() const { return state_.archiveLink; }
    bool archiveEnabled() const { return state_.archiveEnabled; }
    QString deleteNote() const { return state_.deleteNote; }
    QString deleteLink() const { return state_.deleteLink; }
    bool deleteEnabled() const { return state_.deleteEnabled; }
    QVariantList archived() const;

    Q_INVOKABLE void setMayClose(bool mayClose);
    // Archives the active business, or unarchives it when it is archived.
    Q_INVOKABLE void toggleArchived();
    Q_INVOKABLE void show(const QString& id);
    Q_INVOKABLE void unarchive(const QString& id);

protected:
    void modelUpdated() override;

private:
    void refresh();
    LifecycleRowsState state_;
};

} // namespace rz
