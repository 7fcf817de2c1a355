/*
 * Keeps a working copy of a business's details and of its accountant's name and email, compares it
 * with what was last read, and writes it back in one save. The setters change the copy and emit
 * editsChanged; save hands it to the model and, when nothing is refused, load reads it back. The
 * income basis and the accountant's language bypass the copy and go straight to the model.
 * loadedFor_ ties the copy to the business it was read for, and both modelUpdated and save compare
 * it with the active one. The business_pane functions work on their arguments alone.
 */
#include "Business/BusinessPane.h"

#include "Business/BusinessPresenters.h"
#include "Income/IncomeFacet.h"
#include "Settings/SettingsFacet.h"
#include "Shell/AppMonths.h"
#include "core/Localized.h"
#include "ledger/LedgerSettings.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

namespace business_pane {

namespace {

QString text(const std::string& localized) {
    return QString::fromStdString(localized);
}

// The pointer to member picks which optional text of the contact to read, so one function serves
// the email, the language and the template id. A missing contact and a missing field both give an
// empty string.
QString contactText(const std::optional<ContactRecord>& contact,
                    const std::optional<std::string> ContactRecord::*field) {
    return contact && (*contact).*field ? QString::fromStdString(*((*contact).*field)) : QString();
}

} // namespace

bool changed(const Business::Details& details, const std::optional<Business::Details>& saved,
             const QString& accountantName, const QString& accountantEmail,
             const std::optional<ContactRecord>& accountant) {
    // This test comes first because *saved may only be read once saved is known to hold a value.
    if (!saved || details != *saved)
        return true;
    const QString storedName = accountant ? QString::fromStdString(accountant->name) : QString();
    return accountantName != storedName ||
           accountantEmail != contactText(accountant, &ContactRecord::email);
}

QString numberLabel(const QString& country) {
    return country == QStringLiteral("MA") ? text(L("ICE / IF number")) : text(L("VAT number"));
}

QString countryNote(const Business::Details& details, const std::optional<Business::Details>& saved,
                    const QString& baseCurrency) {
    // With "MA" saved and "FR" picked for a VAT-registered business the note appears; picking "MA"
    // again hides it. With nothing saved yet, a registered business gets the note whatever its
    // country.
    if (!details.vatRegistered || (saved && saved->country == details.country))
        return {};
    return text(L("Its VAT rates replace the current ones when you save. The base currency stays "
                  "%@.",
                  {baseCurrency.toStdString()},
                  "Business settings; %@ is the business's base currency code, e.g. MAD."));
}

QString baseCurrencyNote(const QString& baseCurrency) {
    if (baseCurrency.isEmpty())
        return text(L("Your books are kept in it; every booked amount is converted to it, so it "
                      "can't change here. A business with another currency is a new store: File › "
                      "Set Up a Business…"));
    return text(L("Your books are kept in %@; every booked amount is converted to it, so it can't "
                  "change here. A business with another currency is a new store: File › Set Up a "
                  "Business…",
                  {baseCurrency.toStdString()},
                  "Business settings; %@ is the business's base currency code, e.g. MAD."));
}

} // namespace business_pane

BusinessSettings::BusinessSettings(QObject* parent)
    : ModelPresenter({&AppModel::entityChanged, &AppModel::accountantChanged,
                      &AppModel::revisionChanged},
                     parent) {
    // The labels, notes and choices follow the interface language at once.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, [this] {
        // The translated texts are split over two notify signals: changed covers the option lists
        // and the income and currency notes, editsChanged the number label, the country note and
        // the VAT toggle.
        Q_EMIT changed();
        Q_EMIT editsChanged();
    });
    // Whether the edits differ also depends on the stored accountant.
    connect(this, &ModelPresenter::changed, this, &BusinessSettings::editsChanged);
    // The pane reads the model as soon as it is handed one.
    connect(this, &ModelPresenter::modelChanged, this, &BusinessSettings::load);
}

// Shared body of the setters. An equal value returns before the signal, so a QML binding that
// writes back what it has just read does not set off another round of updates.
template <typename Value> void BusinessSettings::edit(Value& field, Value value) {
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT editsChanged();
}

void BusinessSettings::setName(const QString& value) {
    edit(details_.name, value.toStdString());
}
void BusinessSettings::setLegalName(const QString& value) {
    edit(details_.legalName, value.toStdString());
}
void BusinessSettings::setCountry(const QString& value) {
    edit(details_.country, value.toStdString());
}
void BusinessSettings::setVatRegistered(bool value) {
    edit(details_.vatRegistered, value);
}
void BusinessSettings::setVatNumber(const QString& value) {
    edit(details_.vatNumber, value.toStdString());
}
void BusinessSettings::setFiscalYearStartMonth(int value) {
    // Value is deduced from both arguments of edit, so the int must be widened to the field's
    // 64-bit type here; passing it as it is would not compile.
    edit(details_.fiscalYearStartMonth, static_cast<std::int64_t>(value));
}
void BusinessSettings::setAccountantName(const QString& value) {
    edit(accountantName_, value);
}
void BusinessSettings::setAccountantEmail(const QString& value) {
    edit(accountantEmail_, value);
}

// The accountant is taken from the model at each call, while the details are compared with the
// snapshot in saved_. That is why a change of the stored accountant alone can alter the answer.
bool BusinessSettings::isChanged() const {
    return business_pane::changed(details_, saved_, accountantName_, accountantEmail_,
                                  model_ ? model_->accountant() : std::nullopt);
}

QString BusinessSettings::countryNote() const {
    return business_pane::countryNote(details_, saved_, baseCurrency());
}

QString BusinessSettings::vatToggleLabel() const {
    return details_.vatRegistered
               ? QString::fromStdString(L("Yes — the country's VAT rates are used"))
               : QString::fromStdString(L("No"));
}

// Read from the active business and not from the edited details, so picking another country leaves
// it as it is.
QString BusinessSettings::baseCurrency() const {
    if (!model_ || !model_->entity())
        return {};
    return QString::fromStdString(model_->entity()->baseCurrency.code());
}

QString BusinessSettings::baseCurrencyNote() const {
    return business_pane::baseCurrencyNote(baseCurrency());
}

QString BusinessSettings::incomeBasis() const {
    return paidDate_ ? QStringLiteral("paidDate") : QStringLiteral("issueDate");
}

void BusinessSettings::readIncomeBasis() {
    // Without a model this settles on false, which incomeBasis reports as "issueDate".
    paidDate_ = model_ && model_->income().incomeBasis() == LedgerSettings::IncomeBasis::paidDate;
}

// No model and no active business both give nullopt. Two such answers compare equal, so a pane
// that stays without a business is not taken for one whose business was switched.
std::optional<std::string> BusinessSettings::activeBusinessID() const {
    return model_ && model_->entity() ? std::optional<std::string>(model_->entity()->id)
                                      : std::nullopt;
}

void BusinessSettings::modelUpdated() {
    // Sent before the burst is over so that values read live from the model, such as the
    // accountant and the base currency, follow at once. The income basis is cached and follows
    // with the second signal below.
    Q_EMIT changed();
    // A reload fires several of the signals followed: the store is read
    // once for all of them.
    afterBurst([this] {
        readIncomeBasis();
        // Another business made active (chosen in the sidebar, or just
        // added from this pane): the pane shows its details and accountant,
        // read once the whole reload is in, and the edits made for the one
        // before go with it.
        if (activeBusinessID() != loadedFor_) {
            // Reached only when the id differs: a reload while business A stays active keeps the
            // unsaved edits, a switch from A to B replaces them.
            load();
        }
        Q_EMIT changed();
    });
}

QString BusinessSettings::incomeNote() const {
    if (incomeBasis() == QStringLiteral("paidDate"))
        return QString::fromStdString(
            L("Cash basis: an invoice you sent enters the ledger in the month it's paid, and can "
              "be approved only once it is."));
    return QString::fromStdString(
        L("Accrual: an invoice you sent enters the ledger in the month of its date, paid or not. "
          "Ask your accountant which your business uses."));
}

QVariantList BusinessSettings::incomeOptions() const {
    // The two value strings are the ones incomeBasis returns and setIncomeBasis compares with, so
    // they must stay the same in all three places. Only the labels are translated.
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("issueDate")},
                        {QStringLiteral("label"),
                         QString::fromStdString(L("On the invoice date (accrual)"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("paidDate")},
                        {QStringLiteral("label"),
                         QString::fromStdString(L("When it's paid (cash basis)"))}}};
}

QVariantList BusinessSettings::countryOptions() const {
    return businessCountryOptions();
}

QVariantList BusinessSettings::monthOptions() const {
    QVariantList options;
    int month = 1;
    for (const std::string& name : PeriodMonth::names()) {
        // The first name gets 1, the second 2 and so on, matching the default of 1 in
        // fiscalYearStartMonth. The increment happens after the value is taken.
        options.append(QVariantMap{{QStringLiteral("value"), month++},
                                   {QStringLiteral("label"), QString::fromStdString(name)}});
    }
    return options;
}

bool BusinessSettings::hasAccountant() const {
    return model_ && model_->accountant().has_value();
}

QString BusinessSettings::accountantID() const {
    return hasAccountant() ? QString::fromStdString(model_->accountant()->id) : QString();
}

QVariant BusinessSettings::accountantLanguage() const {
    const QString code = hasAccountant()
                             ? business_pane::contactText(model_->accountant(),
                                                          &ContactRecord::language)
                             : QString();
    // An invalid QVariant reaches QML as undefined, the same value setAccountantLanguage takes for
    // "no language of its own".
    return code.isEmpty() ? QVariant() : QVariant(code);
}

QString BusinessSettings::accountantTemplateID() const {
    return hasAccountant() ? business_pane::contactText(model_->accountant(),
                                                        &ContactRecord::emailTemplateId)
                           : QString();
}

void BusinessSettings::load() {
    // Recorded before anything is read, so the id comparisons in modelUpdated and save refer to
    // the business this reading is for.
    loadedFor_ = activeBusinessID();
    readIncomeBasis();
    if (model_) {
        if (auto details = model_->settingsPane().businessDetails()) {
            // Copied before the next line moves the value into saved_. Right after this both are
            // equal, so the details count as unchanged.
            details_ = *details;
            saved_ = std::move(details);
        }
    }
    // The conditional yields a temporary, and binding it to a const reference keeps it alive until
    // the end of the function.
    const auto& accountant = model_ ? model_->accountant() : std::optional<ContactRecord>();
    accountantName_ = accountant ? QString::fromStdString(accountant->name) : QString();
    accountantEmail_ = business_pane::contactText(accountant, &ContactRecord::email);
    problem_.clear();
    Q_EMIT editsChanged();
}

void BusinessSettings::save() {
    // modelUpdated waits for the burst to end before it reloads, so a save can arrive while
    // loadedFor_ still names A and B is already active.
    if (activeBusinessID() != loadedFor_) {
        // The edits were made for a business no longer active: never
        // written onto the one active now.
        load();
        return;
    }
    const auto refusal =
        model_ ? model_->settingsPane().saveBusiness(details_, accountantName_, accountantEmail_)
               : std::optional<QString>(QString::fromStdString(L("No store is open.")));
    // A refusal keeps every edit and shows the reason in problem_. An empty optional means the
    // save went through, and load then clears any earlier problem.
    if (refusal) {
        problem_ = *refusal;
        Q_EMIT editsChanged();
        return;
    }
    load();
}

void BusinessSettings::setIncomeBasis(const QString& basis) {
    if (!model_)
        return;
    // Any text other than "paidDate" selects the issue date.
    model_->income().setIncomeBasis(basis == QStringLiteral("paidDate")
                                        ? LedgerSettings::IncomeBasis::paidDate
                                        : LedgerSettings::IncomeBasis::issueDate);
    // The cached flag is read back from the model and not taken from the argument, so the pane
    // shows what the model now reports.
    readIncomeBasis();
    Q_EMIT changed();
}

void BusinessSettings::setAccountantLanguage(const QVariant& language) {
    if (!model_ || !hasAccountant())
        return;
    // Undefined, null and an empty string all end up as an empty code, which is passed on below as
    // nullopt.
    const QString code = language.isValid() && !language.isNull() ? language.toString() : QString();
    model_->income().setClientLanguage(
        accountantID(), code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

} // namespace rz
