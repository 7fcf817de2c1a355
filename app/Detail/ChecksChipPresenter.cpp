/*
 * Answers QML's questions about the review checks of one document. Nothing but the document id is
 * stored: each getter looks the item up again through item() and passes it to the checks_chip
 * functions, so a single changed() covers every property. open() takes the field of a chosen check
 * and may switch the model's editing mode on.
 */
#include "Detail/ChecksChipPresenter.h"

#include "Detail/ChecksChipTexts.h"
#include "Detail/DetailFieldsTexts.h"
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

ChecksChipPresenter::ChecksChipPresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::storeChanged},
                     parent) {
    // The texts depend on the interface language and are built on reading, so passing the signal
    // on is enough to have them read again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &ChecksChipPresenter::changed);
}

void ChecksChipPresenter::setDocumentID(const QString& id) {
    if (id != documentID_) {
        documentID_ = id;
        Q_EMIT changed();
    }
}

const ReviewItem* ChecksChipPresenter::item() const {
    if (!model_ || documentID_.isEmpty()) {
        return nullptr;
    }
    return model_->listedItem(documentID_);
}

int ChecksChipPresenter::count() const {
    const ReviewItem* shown = item();
    return shown ? static_cast<int>(checks_chip::checks(*shown).size()) : 0;
}

QString ChecksChipPresenter::countText() const {
    return QString::fromStdString(checks_chip::countText(count()));
}

QVariantList ChecksChipPresenter::checks() const {
    QVariantList list;
    const ReviewItem* shown = item();
    if (!shown) {
        return list;
    }
    for (const auto& check : checks_chip::checks(*shown)) {
        list.append(QVariantMap{{QStringLiteral("text"), QString::fromStdString(check.text)},
                                {QStringLiteral("field"),
                                 QString::fromStdString(check.field.value_or(""))}});
    }
    return list;
}

bool ChecksChipPresenter::open(const QString& field) {
    const ReviewItem* shown = item();
    if (!shown) {
        return false;
    }
    const auto target = checks_chip::target(
        field.isEmpty() ? std::nullopt : std::optional(field.toStdString()),
        detail_fields::canEdit(shown->document));
    // A null target means no field was named; a target without edit means the field has no typed
    // editor or the document can't be edited. Both leave the editing mode as it is.
    if (!target || !target->edit) {
        return false;
    }
    if (!model_->editing()) {
        model_->setEditing(true);
    }
    return true;
}

} // namespace rz
