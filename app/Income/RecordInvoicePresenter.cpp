/*
 * Connects the record-invoice sheet's fields to the form rules and the income model. The getters
 * compute their values afresh at each read, and `changed` tells the sheet to read them again after
 * a change of invoices, entity, store or language. Recording goes one way: `canRecord`, then
 * `RecordInvoiceForm::check`, then `recordInvoice` on the model. Until a model is set the getters
 * give empty or default values.
 */
#include "Income/RecordInvoicePresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/RecordInvoiceForm.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

namespace rz {

namespace {

QStringList recordSheetList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

RecordInvoicePresenter::RecordInvoicePresenter(QObject* parent)
    : ModelPresenter(
          {&IncomeFacet::invoicesChanged, &AppModel::entityChanged, &AppModel::storeChanged},
          parent) {
    // The language is not part of the model, so its signal is connected separately. It matters
    // because the prefilled day and the "No client yet" text depend on the language.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RecordInvoicePresenter::changed);
}

QString RecordInvoicePresenter::startNumber() const {
    if (!model_)
        return {};
    std::vector<std::string> numbers;
    for (const auto& item : model_->income().invoices())
        numbers.push_back(item.invoice.number);
    return QString::fromStdString(RecordInvoiceForm::nextNumber(numbers));
}

QString RecordInvoicePresenter::startIssued() const {
    // The day comes from the model rather than from the system clock.
    return model_ ? QString::fromStdString(RecordInvoiceForm::prefilledDay(model_->today()))
                  : QString();
}

QString RecordInvoicePresenter::startCurrency() const {
    // A model may be set while no entity is, so both are tested before the base currency is read.
    return model_ && model_->entity()
               ? QString::fromStdString(model_->entity()->baseCurrency.code())
               : QStringLiteral("EUR");
}

QStringList RecordInvoicePresenter::clients() const {
    if (!model_)
        return {};
    // This text is compared with each invoice's `client`, so its wording must match the one the
    // invoices carry; otherwise the placeholder would be offered as a client.
    return recordSheetList(RecordInvoiceForm::clients(
        model_->income().invoices(),
        L("No client yet", {}, "Client shown for an issued invoice that names none.")));
}

QStringList RecordInvoicePresenter::currencies() const {
    // Built on `startCurrency`, so the preselected code is the first one offered.
    return recordSheetList(RecordInvoiceForm::currencies(startCurrency().toStdString()));
}

QString RecordInvoicePresenter::totalExample(const QString& code) const {
    const Currency currency = Currency::fromCode(code.toStdString()).value_or(Currency::mad());
    std::int64_t minor = 1200;
    // Scales 1200 by ten for each decimal place: two places give 120000 minor units, none leaves
    // 1200.
    for (std::int64_t unit = 0; unit < currency.minorUnits(); ++unit) {
        minor *= 10;
    }
    return QString::fromStdString(Interface::amountDigits(Money{minor, currency}));
}

bool RecordInvoicePresenter::canRecord(const QString& number, const QString& client,
                                       const QString& total) const {
    return RecordInvoiceForm::canRecord(number.toStdString(), client.toStdString(),
                                        total.toStdString());
}

QVariantMap RecordInvoicePresenter::record(const QString& number, const QString& client,
                                           const QString& issued, const QString& due,
                                           const QString& total, const QString& vat,
                                           const QString& currency) {
    QVariantMap outcome{{QStringLiteral("problem"), QString()},
                        {QStringLiteral("recorded"), false}};
    // Tested again here, as the method can be called from QML at any time. Missing fields give
    // `recorded` false with an empty `problem`, so no sentence is shown.
    if (!canRecord(number, client, total))
        return outcome;
    const auto checked = RecordInvoiceForm::check({number.toStdString(), client.toStdString(),
                                                   issued.toStdString(), due.toStdString(),
                                                   total.toStdString(), vat.toStdString(),
                                                   currency.toStdString()});
    // `check` returns either a sentence or the values; holding a string means failure.
    if (const auto* problem = std::get_if<std::string>(&checked)) {
        outcome[QStringLiteral("problem")] = QString::fromStdString(*problem);
        return outcome;
    }
    // Comes after the checks, so a problem in the input is reported even without a model.
    if (!model_)
        return outcome;
    const auto& values = std::get<RecordInvoiceForm::Checked>(checked);
    // The client is trimmed because `clients` tells names apart by exact text, and "Acme " would
    // otherwise be listed beside "Acme".
    outcome[QStringLiteral("recorded")] = model_->income().recordInvoice(
        number, QString::fromStdString(RecordInvoiceForm::trimmedOfBlanks(client.toStdString())),
        values.issued, values.due, values.total, values.vat);
    return outcome;
}

} // namespace rz
