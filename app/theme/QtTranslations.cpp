/*
 * Keeps one Qt translator installed to match the LanguageStore: the constructor and each language
 * change run the same step, which takes the old translator out before trying the new one.
 */
#include "theme/QtTranslations.h"

#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rz {

QtTranslations::QtTranslations(LanguageStore& language, QString folder, QObject* parent)
    : QObject(parent), language_(language), folder_(std::move(folder)) {
    connect(&language_, &LanguageStore::languageChanged, this, &QtTranslations::follow);
    follow();
}

QtTranslations::~QtTranslations() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

QString QtTranslations::standardFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// A translator is kept only after both load and install succeed, so `installed()` is false for
// "en", for a missing file and for a refused install.
void QtTranslations::follow() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const QString code = language_.code();
    if (code == QStringLiteral("en")) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_fr.qm": the language alone, whatever the region.
    if (translator->load(QStringLiteral("qtbase_") + code, folder_) &&
        QCoreApplication::installTranslator(translator.get())) {
        translator_ = std::move(translator);
    }
}

} // namespace rz
