/*
 * Holds what the user enters about a new business and turns it into a store. The setters ignore an
 * unchanged value and otherwise emit formChanged, the one signal behind nearly every property, so
 * derived ones such as canCreate and the number label are read again with it. The parent folder is
 * filled in from the model when one arrives. create() sends all the fields at once and ends either
 * in a problem text kept here or in a recovery key handed to the frame.
 */
#include "Setup/BusinessStep.h"

#include "Business/BusinessPresenters.h"
#include "Setup/SetupAssistant.h"
#include "Setup/SetupFacet.h"
#include "Shell/AppMonths.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "store/Business.h"

#include <QDir>
#include <QVariantMap>

namespace rz {

namespace business_step {

QString startingCountry(const QLocale& locale) {
    if (locale.territory() == QLocale::AnyTerritory)
        return QStringLiteral("MA");
    const QString code = QLocale::territoryToCode(locale.territory());
    // Some regions have a three-digit code instead of two letters, such as "419" for Latin
    // America; those fall back to "MA" too.
    return code.size() == 2 ? code : QStringLiteral("MA");
}

QString numberLabel(const QString& country) {
    if (country == QStringLiteral("MA"))
        return QString::fromStdString(L("ICE / IF number"));
    return QString::fromStdString(L("VAT number"));
}

QString numberPlaceholder(const QString& country) {
    if (country == QStringLiteral("MA"))
        return QString::fromStdString(L("optional, e.g. ICE ")) + QStringLiteral("001525863000046");
    return QString::fromStdString(L("optional"));
}

QString shownFolder(const std::filesystem::path& folder, const std::filesystem::path& home) {
    const QString path = QString::fromStdString(folder.string());
    const QString homeText = QString::fromStdString(home.string());
    // With an empty home the prefix test below would be just "/", and every absolute path would
    // gain a "~". With "/" as home, the root itself would be shown as "~".
    if (homeText.isEmpty() || homeText == QStringLiteral("/"))
        return path;
    if (path == homeText)
        return QStringLiteral("~");
    // The slash belongs to the test: with "/home/user" as home, "/home/user2" stays as it is. The
    // cut leaves the slash in place, so "/home/user/Docs" becomes "~/Docs".
    if (path.startsWith(homeText + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(homeText.size());
    return path;
}

QVariantList monthOptions() {
    QVariantList options;
    int month = 1;
    for (const std::string& name : PeriodMonth::names()) {
        // The value is the name's place in the list counted from 1, the same range
        // setFiscalStart() accepts, so the order of the names matters.
        options.append(QVariantMap{{QStringLiteral("value"), month++},
                                   {QStringLiteral("label"), QString::fromStdString(name)}});
    }
    return options;
}

} // namespace business_step

// The currency is worked out from country_, which is initialised first because the class declares
// it first. Swapping the two members would read an unset country here.
BusinessStepForm::BusinessStepForm(QObject* parent)
    : ModelPresenter({}, parent), country_(business_step::startingCountry(QLocale::system())),
      currency_(QString::fromStdString(Business::currency(country_.toStdString()).code())) {}

QObject* BusinessStepForm::frame() const {
    return frame_;
}

void BusinessStepForm::setFrame(QObject* frame) {
    // The cast gives null for an object of another type. Comparing after it means that such an
    // object, set while there is no frame, emits nothing.
    auto* assistant = qobject_cast<SetupAssistant*>(frame);
    if (assistant == frame_)
        return;
    frame_ = assistant;
    Q_EMIT frameChanged();
}

void BusinessStepForm::modelUpdated() {
    // Only an empty parent is filled, so a folder the user picked survives later calls, such as
    // one for a change of language. setParentFolder() refuses an empty path, so the default isn't
    // asked for again once there is one.
    if (parent_.empty() && model_) {
        parent_ = model_->setup().defaultStoreParent();
    }
    // The step follows no model signal: this runs when the model is set or
    // the interface language or digits change, and the problem line, the
    // countries and the months are all worded in them.
    Q_EMIT formChanged();
    ModelPresenter::modelUpdated();
}

void BusinessStepForm::setName(const QString& name) {
    if (name == name_)
        return;
    name_ = name;
    Q_EMIT formChanged();
}

void BusinessStepForm::chooseCountry(const QString& country) {
    // Picking the same country again must stop here, or it would reset a currency the user chose
    // by hand.
    if (country == country_)
        return;
    country_ = country;
    currency_ = QString::fromStdString(Business::currency(country.toStdString()).code());
    Q_EMIT formChanged();
}

void BusinessStepForm::setCurrency(const QString& currency) {
    if (currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT formChanged();
}

void BusinessStepForm::setVat(bool vat) {
    if (vat == vat_)
        return;
    vat_ = vat;
    Q_EMIT formChanged();
}

void BusinessStepForm::setVatNumber(const QString& number) {
    if (number == vatNumber_)
        return;
    vatNumber_ = number;
    Q_EMIT formChanged();
}

void BusinessStepForm::setMore(bool more) {
    if (more == more_)
        return;
    more_ = more;
    Q_EMIT formChanged();
}

void BusinessStepForm::setLegalName(const QString& name) {
    if (name == legalName_)
        return;
    legalName_ = name;
    Q_EMIT formChanged();
}

void BusinessStepForm::setFiscalStart(int month) {
    if (month < 1 || month > 12 || month == fiscalStart_)
        return;
    fiscalStart_ = month;
    Q_EMIT formChanged();
}

void BusinessStepForm::setParentFolder(const std::filesystem::path& folder) {
    if (folder.empty() || folder == parent_)
        return;
    parent_ = folder;
    Q_EMIT formChanged();
}

QString BusinessStepForm::parentText() const {
    // Shortened for display only; create() passes the full path in parent_.
    return business_step::shownFolder(parent_, QDir::homePath().toStdString());
}

bool BusinessStepForm::canCreate() const {
    return businessNameGiven(name_);
}

QVariantList BusinessStepForm::countries() const {
    return businessCountryOptions();
}

QVariantList BusinessStepForm::currencies() const {
    QVariantList list;
    for (const auto& code : newBusinessCurrencies())
        list.append(QVariantMap{{QStringLiteral("value"), code}, {QStringLiteral("label"), code}});
    return list;
}

void BusinessStepForm::create() {
    // QML can call this whatever canCreate last said, so the name is tested again.
    if (!model_ || !canCreate())
        return;
    // The fields go in by position and several neighbours are strings, so two swapped ones would
    // still compile.
    const auto outcome = model_->setup().createBusinessStore(
        {name_.toStdString(), legalName_.toStdString(), country_.toStdString(),
         currency_.toStdString(), vat_, vatNumber_.toStdString(), fiscalStart_, parent_});
    if (const auto* problem = std::get_if<Worded>(&outcome)) {
        error_ = *problem;
        Q_EMIT formChanged();
        return;
    }
    // The store exists by now, with or without a frame to tell. The problem case has returned
    // above, so the outcome holds the other alternative, in which the key itself may be absent.
    if (frame_)
        frame_->businessCreated(std::get<std::optional<RecoveryKey>>(outcome));
}

void BusinessStepForm::choose() {
    if (!model_ || !model_->chooseFolder)
        return;
    // The panel may answer after this form is gone. The guarded pointer then reads null and the
    // folder is dropped, where a captured `this` would dangle.
    QPointer<BusinessStepForm> self(this);
    model_->chooseFolder(QString::fromStdString(L("Keep It Here", {},
                                                  "Button of the panel that picks where a new "
                                                  "store's folder goes.")),
                         QString(), [self](const std::filesystem::path& folder) {
                             if (self)
                                 self->setParentFolder(folder);
                         });
}

} // namespace rz
