#include "Shell/RootChoice.h"

#include "Business/BusinessFacet.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

namespace rz {

RootChoice::RootChoice(QObject* parent) : RootChoice(LanguageStore::shared(), parent) {}

RootChoice::RootChoice(LanguageStore& language, QObject* parent)
    : ModelPresenter({&AppModel::launchChanged, &AppModel::sectionChanged, &AppModel::storeChanged,
                      &SigningFacet::signingDocumentIDChanged,
                      &BusinessFacet::openingBundleChanged},
                     parent),
      language_(language), languageCode_(language.code()) {
    connect(&language_, &LanguageStore::languageChanged, this, &RootChoice::languageChanged);
}

void RootChoice::setLocked(bool locked) {
    if (locked == locked_)
        return;
    locked_ = locked;
    Q_EMIT lockedChanged();
    Q_EMIT changed();
}

RootContent RootChoice::content() const {
    return rootContent(model_ ? model_->launch() : Launch::ready(), locked_);
}

QString RootChoice::unlockFolder() const {
    if (!model_ || model_->launch().kind != Launch::Kind::locked)
        return {};
    return model_->launch().folder;
}

SectionScreen RootChoice::screen() const {
    if (!model_)
        return SectionScreen::Documents;
    if (!model_->store())
        return SectionScreen::NoStore;
    return sectionScreen(model_->section(), model_->signing().signingDocumentID());
}

QString RootChoice::signingDocumentID() const {
    return model_ ? model_->signing().signingDocumentID() : QString();
}

QString RootChoice::screenKey() const {
    const SectionScreen shown = screen();
    QString key = QString::number(static_cast<int>(shown));
    if (shown == SectionScreen::Sign)
        key += QLatin1Char('/') + signingDocumentID();
    return key;
}

QString RootChoice::openingBundle() const {
    return model_ ? model_->business().openingBundle() : QString();
}

void RootChoice::bundleSheetClosed() {
    if (model_)
        model_->business().setOpeningBundle({});
}

void RootChoice::languageChanged() {
    const QString code = language_.code();
    if (code == languageCode_)
        return;
    languageCode_ = code;
    if (model_ && content() == RootContent::Main)
        model_->reload();
}

} // namespace rz
