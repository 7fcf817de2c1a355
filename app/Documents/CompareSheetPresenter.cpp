/*
 * Turns one comparison of two documents into the strings, lists and maps that QML reads, and
 * passes the decision made on the sheet back to the model's review facet. The comparison is copied
 * from the model the first time an update finds one, and the property getters work from that copy
 * alone, giving empty results while there is none. A change of language makes the copy anew. The
 * getters cache nothing, so the single changed signal is enough to have them all read again.
 * PairCompare, at the end, is the way in: it asks the model to start a comparison.
 */
#include "Documents/CompareSheetPresenter.h"

#include "Documents/CompareSheetTexts.h"
#include "Review/ReviewFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {
namespace {

QString compareText(const std::string& value) {
    return QString::fromStdString(value);
}

QStringList originTexts(const std::vector<Duplicates::Origin>& origins) {
    QStringList texts;
    for (const Duplicates::Origin& origin : origins) {
        texts.append(compareText(origin.text));
    }
    return texts;
}

} // namespace

CompareSheetPresenter::CompareSheetPresenter(QObject* parent) : ModelPresenter({}, parent) {
    // The pair's values are written in the interface's language and digits
    // when the comparison is made: made again when those change (the digits
    // switch of the settings window) while the sheet is open. A pair the
    // store no longer reads as one is taken as the model now holds it.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, [this] {
        if (!comparison_ || !model_ || !model_->store()) {
            return;
        }
        try {
            // Looked up by this document's id alone. The result replaces the whole copy, with its
            // rows, origins and suggested action.
            comparison_ = Duplicates(*model_->store()).comparison(comparison_->thisDocument.id);
        } catch (const std::exception&) {
            const auto& held = model_->reviewing().comparing();
            // The model may by now hold another pair. Its comparison is taken only when both ids
            // agree; otherwise the sheet keeps the values it had, in their former wording.
            if (held && held->thisDocument.id == comparison_->thisDocument.id &&
                held->thatDocument.id == comparison_->thatDocument.id) {
                comparison_ = *held;
            }
        }
        // Sent whichever way the copy was got, since the chips and buttons are localized on
        // reading even when the comparison itself stayed as it was.
        Q_EMIT changed();
    });
}

void CompareSheetPresenter::modelUpdated() {
    // Only an empty presenter takes a comparison. Once it holds one, later updates leave it alone,
    // even when the model has gone on to another pair or to none.
    if (!comparison_ && model_ && model_->reviewing().comparing()) {
        comparison_ = *model_->reviewing().comparing();
    }
    Q_EMIT changed();
}

QVariantList CompareSheetPresenter::chips() const {
    QVariantList list;
    if (comparison_) {
        for (const auto& chip : compare_sheet::headerChips(*comparison_)) {
            list.append(QVariantMap{{QStringLiteral("text"), compareText(chip.text)},
                                    {QStringLiteral("tone"), compareText(chip.tone)}});
        }
    }
    return list;
}

QString CompareSheetPresenter::reasonText() const {
    return comparison_ ? compareText(comparison_->reasonText) : QString();
}

QString CompareSheetPresenter::thisID() const {
    return comparison_ ? compareText(comparison_->thisDocument.id) : QString();
}

QString CompareSheetPresenter::thatID() const {
    return comparison_ ? compareText(comparison_->thatDocument.id) : QString();
}

QStringList CompareSheetPresenter::thisOrigins() const {
    return comparison_ ? originTexts(comparison_->thisOrigins) : QStringList();
}

QStringList CompareSheetPresenter::thatOrigins() const {
    return comparison_ ? originTexts(comparison_->thatOrigins) : QStringList();
}

// `same` and `status` rest on one exact test of the two texts, so they cannot disagree within a
// row.
QVariantList CompareSheetPresenter::rows() const {
    QVariantList list;
    if (comparison_) {
        for (const Duplicates::FieldRow& row : comparison_->rows) {
            list.append(QVariantMap{
                {QStringLiteral("field"), compareText(row.field)},
                {QStringLiteral("label"), compareText(row.label)},
                {QStringLiteral("thisValue"), compareText(row.thisValue)},
                {QStringLiteral("thatValue"), compareText(row.thatValue)},
                {QStringLiteral("same"), compare_sheet::rowSame(row)},
                {QStringLiteral("status"), compareText(compare_sheet::rowStatusName(row))}});
        }
    }
    return list;
}

bool CompareSheetPresenter::survivorFixed() const {
    return comparison_ && comparison_->fixedSurvivor.has_value();
}

QString CompareSheetPresenter::fixedNote() const {
    return comparison_ ? compareText(compare_sheet::fixedSurvivorNote(*comparison_)) : QString();
}

QString CompareSheetPresenter::defaultSurvivor() const {
    return comparison_ ? compareText(compare_sheet::defaultSurvivor(*comparison_)) : QString();
}

QVariantList CompareSheetPresenter::survivorOptions() const {
    QVariantList list;
    if (comparison_) {
        for (const auto& option : compare_sheet::survivorOptions(*comparison_)) {
            list.append(QVariantMap{{QStringLiteral("documentID"), compareText(option.documentID)},
                                    {QStringLiteral("text"), compareText(option.text)}});
        }
    }
    return list;
}

// The action leaves as a plain int and comes back through settle, so its number has to stay within
// the 0 to 2 that settle accepts.
QVariantList CompareSheetPresenter::actions() const {
    QVariantList list;
    if (comparison_) {
        for (const auto& button : compare_sheet::actionButtons(comparison_->suggested)) {
            list.append(QVariantMap{{QStringLiteral("key"), compareText(button.key)},
                                    {QStringLiteral("title"), compareText(button.title)},
                                    {QStringLiteral("action"), static_cast<int>(button.action)},
                                    {QStringLiteral("prominent"), button.prominent}});
        }
    }
    return list;
}

QVariantList CompareSheetPresenter::offers(const QString& survivor) const {
    QVariantList list;
    if (!comparison_ || !model_ || survivor.isEmpty()) {
        return list;
    }
    // The values come from the document merged away, so its id is worked out first: for a pair A
    // and B, survivor A gives B here.
    const std::string merged = compare_sheet::mergedDocument(*comparison_, survivor.toStdString());
    for (const Duplicates::Offer& offer :
         model_->reviewing().offers(survivor, compareText(merged))) {
        list.append(
            QVariantMap{{QStringLiteral("field"), compareText(offer.field)},
                        {QStringLiteral("title"), compareText(compare_sheet::offerTitle(offer))},
                        {QStringLiteral("help"), compareText(compare_sheet::offerHelp(offer))}});
    }
    return list;
}

void CompareSheetPresenter::settle(int action, const QString& survivor,
                                   const QStringList& useValues) {
    // QML passes a bare number. Its range is tested before the cast, so anything but 0, 1 or 2 is
    // dropped without reaching the model.
    if (!comparison_ || !model_ || action < 0 || action > 2) {
        return;
    }
    // Settling closes the sheet, which may take this presenter with it:
    // what the call needs is copied first.
    const Duplicates::Comparison comparison = *comparison_;
    AppModel* model = model_;
    const auto chosen = static_cast<Duplicates::Action>(action);
    // Only a merge has a survivor and values to take over. For the other two actions these
    // arguments are ignored, whatever the sheet sent.
    if (chosen != Duplicates::Action::merge) {
        model->reviewing().resolve(comparison, chosen, std::nullopt, {});
        return;
    }
    std::vector<std::string> keys;
    for (const QString& key : useValues) {
        keys.push_back(key.toStdString());
    }
    // An empty survivor becomes nullopt, so the model is told that none was chosen rather than
    // given an empty id.
    model->reviewing().resolve(comparison, chosen,
                               survivor.isEmpty() ? std::nullopt : std::optional<QString>(survivor),
                               keys);
}

// Returns nothing: the comparison is left in the model's review facet, where CompareSheetPresenter
// picks it up through comparing().
void PairCompare::compare(const QString& documentID) {
    if (model_) {
        model_->reviewing().compare(documentID);
    }
}

} // namespace rz
