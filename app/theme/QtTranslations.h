#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

namespace rz {

class LanguageStore;

// Qt's own texts (the file panels' "Look in", "Cancel", the text fields'
// context menus) in the interface language: the translation of Qt's base
// module for that language, taken from `folder` (Debian's Qt translations by
// default) and put in again each time the language changes. English, and a
// language the folder has no translation for, keep Qt's English.
class QtTranslations : public QObject {
    Q_OBJECT

public:
    explicit QtTranslations(LanguageStore& language, QString folder = standardFolder(),
                            QObject* parent = nullptr);
    ~QtTranslations() override;

    static QString standardFolder();
    // Whether a translation is installed now.
    bool installed() const { return translator_ != nullptr; }

private:
    void follow();

    LanguageStore& language_;
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
};

} // namespace rz
