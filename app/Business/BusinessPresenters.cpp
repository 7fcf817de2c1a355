/*
 * Backs three parts of the interface: the form that adds a business, the form that deletes one,
 * and the rows that archive, reopen or remove one. Both forms hold what was typed, pass it to the
 * model's business facet and treat the optional text that comes back as a refusal, so an empty
 * optional means success and the sheet may close. The lifecycle rows work the other way round:
 * lifecycleRows derives a complete snapshot from the model, BusinessLifecycleModel serves its
 * properties from that snapshot, and its actions end by working it out again. The country list is
 * also shared with the business settings pane.
 */
#include "Business/BusinessPresenters.h"

#include "Business/BusinessFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <array>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {

namespace {

QString businessSheetText(const std::string& text) {
    return QString::fromStdString(text);
}

// The countries a business is set up in, in the order the setup offers them.
constexpr std::array<const char*, 23> setupCountryCodes = {
    "MA", "FR", "BE", "ES", "DE", "IT", "NL", "PT", "IE", "LU", "AT", "FI",
    "GB", "US", "CA", "CH", "AE", "SA", "TN", "DZ", "SN", "CI", "EG"};

QString countryName(const char* code, const std::string& language) {
    icu::UnicodeString shown;
    // The empty language makes a locale that is nothing but a region, and the second locale
    // chooses the language of the answer: "MA" gives Morocco in "en" and Maroc in "fr".
    icu::Locale("", code).getDisplayCountry(icu::Locale(language.c_str()), shown);
    std::string name;
    shown.toUTF8String(name);
    // ICU answers with the code itself where its data has no name.
    return name.empty() ? QString::fromLatin1(code) : QString::fromStdString(name);
}

std::string interfaceLanguage() {
    // Asked afresh at each call, so a list built after a language change carries the new names.
    return Business::setupLanguage(Interface::locale());
}

} // namespace

std::vector<CountryChoice> newBusinessCountries(const std::string& language) {
    std::vector<CountryChoice> choices;
    // The loop trusts the array's declared size. The 23 and the list must change together, since a
    // size larger than the list would leave null pointers at the end.
    for (const char* code : setupCountryCodes) {
        choices.push_back({QString::fromLatin1(code), countryName(code, language),
                           QString::fromStdString(Business::currency(code).code())});
    }
    return choices;
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
// chooseCountry can set any currency Business::currency gives; one for a newly added country has
// to be listed here too, or the picker has no entry for it.
const std::vector<QString>& newBusinessCurrencies() {
    static const std::vector<QString> codes = {
        QStringLiteral("MAD"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("USD"),
        QStringLiteral("CAD"), QStringLiteral("CHF"), QStringLiteral("AED"), QStringLiteral("SAR"),
        QStringLiteral("TND"), QStringLiteral("DZD"), QStringLiteral("XOF"), QStringLiteral("EGP")};
    return codes;
}

QString vatNumberPlaceholder(const QString& country) {
    if (country == QStringLiteral("MA"))
        return businessSheetText(L("ICE / IF number (optional)", {},
                                   "Placeholder of a Moroccan business's tax number field."));
    return businessSheetText(L("VAT number (optional)"));
}

bool businessNameGiven(const QString& name) {
    // A name of blanks only, such as "   ", counts as not given and keeps canAdd false.
    return !Business::trimmed(name.toStdString()).empty();
}

// The empty list means the form follows none of the model's signals, so a reload does not disturb
// what was typed. A language change renews the texts only.
NewBusinessForm::NewBusinessForm(QObject* parent) : ModelPresenter({}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &NewBusinessForm::textsChanged);
}

void NewBusinessForm::setName(const QString& name) {
    if (name == name_)
        return;
    name_ = name;
    Q_EMIT formChanged();
}

void NewBusinessForm::chooseCountry(const QString& country) {
    // Choosing the same country again must stop here, or it would overwrite a currency picked by
    // hand. A different country does replace it.
    if (country == country_)
        return;
    country_ = country;
    currency_ = QString::fromStdString(Business::currency(country.toStdString()).code());
    Q_EMIT formChanged();
    // The number placeholder depends on the country but notifies through textsChanged, so
    // formChanged alone would leave the old one on show.
    Q_EMIT textsChanged();
}

void NewBusinessForm::setCurrency(const QString& currency) {
    if (currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT formChanged();
}

void NewBusinessForm::setVat(bool vat) {
    if (vat == vat_)
        return;
    vat_ = vat;
    Q_EMIT formChanged();
}

void NewBusinessForm::setVatNumber(const QString& number) {
    if (number == vatNumber_)
        return;
    vatNumber_ = number;
    Q_EMIT formChanged();
}

QVariantList businessCountryOptions() {
    QVariantList list;
    for (const auto& choice : newBusinessCountries(interfaceLanguage())) {
        list.append(QVariantMap{{QStringLiteral("value"), choice.code},
                                {QStringLiteral("label"), choice.label}});
    }
    return list;
}

QVariantList NewBusinessForm::countries() const {
    return businessCountryOptions();
}

QVariantList NewBusinessForm::currencies() const {
    QVariantList list;
    for (const auto& code : newBusinessCurrencies()) {
        list.append(QVariantMap{{QStringLiteral("value"), code}, {QStringLiteral("label"), code}});
    }
    return list;
}

bool NewBusinessForm::add() {
    // Checked here as well as in the button's state, because QML can call add directly. This way
    // out leaves problem_ untouched.
    if (!canAdd())
        return false;
    std::optional<QString> refusal;
    if (!model_)
        refusal =
            businessSheetText(L("Choose a currency.", {},
                                "New-business sheet: no store open, or an unknown currency."));
    else
        refusal = model_->business().addBusiness({name_, country_, currency_, vat_, vatNumber_});
    // Success clears the message of an earlier attempt.
    problem_ = refusal.value_or(QString());
    Q_EMIT formChanged();
    return !refusal;
}

bool deletionConfirmed(const QString& typed, const QString& name) {
    const QString trimmed = QString::fromStdString(Business::trimmed(typed.toStdString()));
    // An empty name never confirms; without this test an empty field would match it. Both sides
    // are brought to composed form, so an "é" typed as "e" plus a combining accent equals the
    // single character. The comparison stays case-sensitive: "acme" does not confirm "Acme".
    return !name.isEmpty() && trimmed.normalized(QString::NormalizationForm_C) ==
                                  name.normalized(QString::NormalizationForm_C);
}

DeleteBusinessForm::DeleteBusinessForm(QObject* parent) : ModelPresenter({}, parent) {
    // A refusal on show is said again in the language and digits of the
    // moment: what stands in the way is asked of the store anew.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, [this] {
        // With no refusal on show there is nothing to say again, and without a store nothing to
        // ask.
        if (problem_.isEmpty() || !model_ || !model_->store())
            return;
        try {
            // When the store names no blocker, the refusal came from elsewhere or no longer holds,
            // and the text on show is left alone.
            if (const auto blocker =
                    Business::deletionBlocker(*model_->store(), businessID_.toStdString())) {
                problem_ = businessSheetText(blocker->description());
                Q_EMIT formChanged();
            }
        } catch (const std::exception&) {
            // The refusal stays as it was said.
        }
    });
}

void DeleteBusinessForm::setTyped(const QString& typed) {
    if (typed == typed_)
        return;
    typed_ = typed;
    Q_EMIT formChanged();
}

bool DeleteBusinessForm::deleteNow() {
    if (!canDelete())
        return false;
    std::optional<QString> refusal;
    if (!model_)
        refusal = businessSheetText(L("Only the owner deletes a business.", {},
                                      "Delete sheet: deleting from a received copy or as the "
                                      "accountant."));
    else
        refusal = model_->business().deleteBusiness(businessID_, typed_);
    // typed_ went to the model untrimmed; trimming takes place only inside the comparison behind
    // canDelete.
    problem_ = refusal.value_or(QString());
    Q_EMIT formChanged();
    return !refusal;
}

LifecycleRowsState lifecycleRows(AppModel& model) {
    LifecycleRowsState rows;
    const auto& active = model.entity();
    // The test for an active business comes first and guards the reads of active further down.
    // When the rows are hidden the other fields keep their defaults, so activeID stays empty,
    // which modelUpdated relies on.
    rows.shown = active && !model.profile().isAccountant() && !model.bundleCopy();
    if (!rows.shown)
        return rows;
    rows.mayClose = active->accountantMayClose;
    rows.activeID = QString::fromStdString(active->id);
    rows.activeName = QString::fromStdString(active->name);
    rows.activeArchived = active->archived;

    const auto businesses = model.business().businesses();
    // Archived businesses count here but not in live. With A active, B live and C archived, the
    // size is 3, live is 2 and only C goes into the archived list.
    rows.showsArchiveAndDelete = businesses.size() >= 2;
    std::size_t live = 0;
    for (const auto& business : businesses) {
        if (!business.archived)
            ++live;
        else if (business.id != active->id)
            rows.archived.push_back({QString::fromStdString(business.id),
                                     QString::fromStdString(business.name),
                                     QString::fromStdString(business.baseCurrency.code())});
    }
    // Leaves before the store is asked about a deletion that no row would offer.
    if (!rows.showsArchiveAndDelete)
        return rows;

    if (rows.activeArchived) {
        rows.archiveNote = businessSheetText(
            L("Read-only and out of the switcher. Unarchive it to work in it again."));
        rows.archiveLink = businessSheetText(L("Unarchive %@", {active->name},
                                               "Action of the archived-business report; %@ is "
                                               "the business's name."));
        rows.archiveEnabled = true;
    } else {
        rows.archiveNote = businessSheetText(
            L("For a business that's over: out of the switcher, read-only, its sources paused. "
              "Its books stay, and Export everything still includes it."));
        rows.archiveLink = businessSheetText(L("Archive %@", {active->name},
                                               "Settings link that archives the business; %@ is "
                                               "its name."));
        // At least one other business must stay unarchived. With A active and both B and C
        // archived, live is 1: the row is shown but its link is disabled.
        rows.archiveEnabled = live >= 2;
    }

    std::optional<Business::LifecycleFailure> blocker;
    try {
        if (model.store())
            blocker = Business::deletionBlocker(*model.store(), active->id);
    } catch (const std::exception&) {
        // The deletion itself checks again and says why it refuses.
    }
    rows.deleteNote =
        blocker ? businessSheetText(blocker->description())
                : businessSheetText(L("Only for a business with nothing booked yet. Its sources "
                                      "go; its documents and files go to the trash for 30 days."));
    // A failed or impossible lookup leaves blocker empty, so the link is enabled and the general
    // note is shown.
    rows.deleteEnabled = !blocker;
    rows.deleteLink = businessSheetText(L("Delete %@…", {active->name},
                                          "Settings link that opens the delete sheet; %@ is the "
                                          "business's name."));
    return rows;
}

BusinessLifecycleModel::BusinessLifecycleModel(QObject* parent)
    : ModelPresenter({&AppModel::entityChanged, &AppModel::profileChanged,
                      &AppModel::bundleCopyChanged, &AppModel::storeChanged,
                      &AppModel::revisionChanged},
                     parent) {
    // The notes and links are finished sentences stored in state_, so a language change has to
    // build them again; sending changed alone would serve the old ones.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &BusinessLifecycleModel::refresh);
}

void BusinessLifecycleModel::modelUpdated() {
    // The first reading is made at once, so the rows are right when first
    // drawn; later ones once per burst of a reload's signals.
    if (!state_.shown && state_.activeID.isEmpty()) {
        // Hidden rows have an empty activeID too, so while they are hidden each signal is answered
        // at once and not held until the burst ends.
        refresh();
        return;
    }
    afterBurst([this] { refresh(); });
}

void BusinessLifecycleModel::refresh() {
    burstAnswered();
    // The snapshot is replaced as a whole, and losing the model resets it to the hidden defaults,
    // so no row of an earlier business lingers.
    state_ = model_ ? lifecycleRows(*model_) : LifecycleRowsState{};
    Q_EMIT changed();
}

QVariantList BusinessLifecycleModel::archived() const {
    QVariantList list;
    for (const auto& business : state_.archived) {
        list.append(QVariantMap{{QStringLiteral("id"), business.id},
                                {QStringLiteral("name"), business.name},
                                {QStringLiteral("currency"), business.currency}});
    }
    return list;
}

void BusinessLifecycleModel::setMayClose(bool mayClose) {
    if (model_)
        model_->business().setAccountantMayClose(mayClose);
    // Runs whether or not a model took the value, so the switch returns to what the model reports
    // and not to what was asked for.
    refresh();
}

void BusinessLifecycleModel::toggleArchived() {
    if (model_ && !state_.activeID.isEmpty())
        model_->business().setArchived(state_.activeID, !state_.activeArchived);
    refresh();
}

void BusinessLifecycleModel::show(const QString& id) {
    if (model_)
        model_->switchBusiness(id);
    // Makes the rows describe the business now active without waiting for the model's own signals.
    refresh();
}

void BusinessLifecycleModel::unarchive(const QString& id) {
    // Takes the id of a listed business and does not switch to it. The refresh afterwards counts
    // the live businesses again, which can enable the archive link.
    if (model_)
        model_->business().setArchived(id, false);
    refresh();
}

} // namespace rz
