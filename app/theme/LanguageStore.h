#pragma once

#include "look/UILanguage.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rz {

class Preferences;

// What this computer says about language: its preferred languages in order
// and the region of its locale ("MA", or empty).
struct PlatformLanguages {
    std::vector<std::string> preferred;
    std::string region;

    // From the desktop's locale settings (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    static PlatformLanguages current();
};

// The one place that decides the interface language and its digits: the
// user's choice ("Rizozazez.language") and the Arabic-Indic digits switch
// ("Rizozazez.arabicIndicDigits"), the language code in use and the locale
// built from them. `L` reads the locale through install().
class LanguageStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString choice READ choiceName NOTIFY choiceChanged)
    Q_PROPERTY(bool arabicIndicDigits READ arabicIndicDigits NOTIFY arabicIndicDigitsChanged)
    Q_PROPERTY(QString code READ code NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    // [{value, label}] in the order system, English, French, Arabic; language
    // names in their own language.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY languageChanged)
    // The twelve abbreviated month names, January first, as the locale writes
    // them standing alone ("juin", "juil.").
    Q_PROPERTY(QStringList monthAbbreviations READ monthAbbreviations NOTIFY languageChanged)
    // The "Writes in" choices of a contact: [{value, label}], the value ""
    // meaning the application's own language.
    Q_PROPERTY(
        QVariantList contactLanguageOptions READ contactLanguageOptions NOTIFY languageChanged)

public:
    LanguageStore(std::shared_ptr<Preferences> preferences, PlatformLanguages platform,
                  QObject* parent = nullptr);

    // The process's store, made on first use over the standard preferences
    // unless one was installed before.
    static LanguageStore& shared();
    static void installShared(std::unique_ptr<LanguageStore> store);

    UILanguage choice() const { return choice_; }
    bool arabicIndicDigits() const { return arabicIndicDigits_; }
    QString code() const;
    // The ICU locale identifier, such as "ar_MA@numbers=latn".
    QString localeName() const;
    QLocale locale() const;
    bool rightToLeft() const;
    QString choiceName() const;
    QVariantList languageOptions() const;

    QStringList monthAbbreviations() const;
    QVariantList contactLanguageOptions() const;

    // A day as the screens write it: in English `format` (such as "d MMM
    // yyyy") in British English whatever the region, otherwise the locale's
    // own pattern for `skeleton` ("dMMMyyyy") with its digits.
    Q_INVOKABLE QString screenDate(QDate day, const QString& format, const QString& skeleton) const;

    std::string codeText() const;
    std::string localeIdentifier() const;

    // A new choice is recorded; the current one writes nothing.
    void choose(UILanguage choice);
    Q_INVOKABLE void chooseLanguage(const QString& choice);
    // Always written; observers hear of it only when it changes.
    Q_INVOKABLE void setArabicIndicDigits(bool on);

    // Makes `L` (and everything that reads the interface locale) follow the
    // shared store.
    static void install();

Q_SIGNALS:
    void choiceChanged();
    void arabicIndicDigitsChanged();
    // The code or the locale may have changed: texts are looked up anew.
    void languageChanged();

private:
    void refreshLocale();

    std::shared_ptr<Preferences> preferences_;
    PlatformLanguages platform_;
    UILanguage choice_ = UILanguage::system;
    bool arabicIndicDigits_ = false;
    // Read by `L` from any thread.
    mutable std::mutex mutex_;
    std::string code_;
    std::string localeIdentifier_;
};

} // namespace rz
