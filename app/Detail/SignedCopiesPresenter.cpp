/*
 * Keeps the signed copies of one document and turns them into rows and actions for QML. A model
 * update replaces the kept records, and the getters build their texts from these at each call. The
 * actions take a copy's id, look its record up among the kept ones and do nothing when it is not
 * there.
 */
#include "Detail/SignedCopiesPresenter.h"

#include "Detail/DetailFacet.h"
#include "Detail/SignedCopiesTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

SignedCopiesPresenter::SignedCopiesPresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::storeChanged},
                     parent) {
    // A language change needs no new read: the texts are made in the getters, so telling QML to
    // ask again is enough.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &SignedCopiesPresenter::changed);
}

void SignedCopiesPresenter::setDocumentID(const QString& id) {
    // Writing the same id again causes no read and no signal.
    if (id != documentID_) {
        documentID_ = id;
        updateWithModel();
    }
}

void SignedCopiesPresenter::modelUpdated() {
    // Without a model or an id the list is emptied, so that the last document's copies do not stay
    // on screen.
    copies_ = model_ && !documentID_.isEmpty() ? model_->detail().signedCopies(documentID_)
                                               : std::vector<SignatureEventRecord>{};
    Q_EMIT changed();
}

QString SignedCopiesPresenter::heading() const {
    return QString::fromStdString(signed_copies::heading(static_cast<long long>(copies_.size())));
}

QVariantList SignedCopiesPresenter::copies() const {
    QVariantList list;
    for (const auto& copy : copies_) {
        list.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(copy.id)},
            {QStringLiteral("fileName"),
             QString::fromStdString(signed_copies::fileName(copy.signedPath))},
            {QStringLiteral("details"), QString::fromStdString(signed_copies::details(copy))},
            {QStringLiteral("certificate"), signed_copies::isCertificate(copy)},
            {QStringLiteral("locked"), signed_copies::isLocked(copy)},
            {QStringLiteral("signAgainTip"),
             QString::fromStdString(signed_copies::signAgainTip(copy))},
        });
    }
    return list;
}

// The pointer reaches into copies_ and holds only until modelUpdated replaces the list; null means
// that no kept copy has this id.
const SignatureEventRecord* SignedCopiesPresenter::copy(const QString& copyID) const {
    const std::string id = copyID.toStdString();
    const auto found = std::find_if(copies_.begin(), copies_.end(),
                                    [&](const SignatureEventRecord& copy) { return copy.id == id; });
    return found == copies_.end() ? nullptr : &*found;
}

void SignedCopiesPresenter::verify(const QString& copyID) {
    if (const auto* chosen = copy(copyID); chosen && model_ &&
                                          signed_copies::isCertificate(*chosen)) {
        model_->signing().setVerifying(*chosen);
    }
}

void SignedCopiesPresenter::signAgain(const QString& copyID) {
    const auto* chosen = copy(copyID);
    // QML gets the same two answers in its rows, but they are asked again of the record itself
    // before signing starts.
    if (!chosen || !model_ || !signed_copies::isCertificate(*chosen) ||
        signed_copies::isLocked(*chosen)) {
        return;
    }
    // Leaving for the sign section may replace this pane: what is needed is
    // copied first.
    AppModel* model = model_;
    const QString id = documentID_;
    const SignatureEventRecord over = *chosen;
    model->detail().startSigning(id, over);
}

void SignedCopiesPresenter::saveCopy(const QString& copyID) {
    const auto* chosen = copy(copyID);
    // Visible copies can be saved too, so unlike in the other two actions no certificate is
    // required.
    if (!chosen || !model_) {
        return;
    }
    const ReviewItem* item = model_->listedItem(documentID_);
    // A document that is not listed still gets a name, built from an empty vendor and no number.
    const std::string name =
        signed_copies::suggestedName(item ? item->vendor : std::string(),
                                     item ? item->document.docNumber : std::nullopt);
    AppModel* model = model_;
    const SignatureEventRecord saved = *chosen;
    model->detail().exportSignedCopy(saved, QString::fromStdString(name));
}

} // namespace rz
