/*
 * Turns the stored language choice, the environment's language settings and the digits switch into
 * one language code and one locale identifier. The constructor and both setters change the inputs
 * and then call `refreshLocale`, which derives the two texts and swaps them in under `mutex_`.
 * Readers take copies through `codeText` and `localeIdentifier`. The setters compare the
 * identifier before and after, so `languageChanged` comes only when the locale really differs.
 */
#include "theme/LanguageStore.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "look/ScreenDates.h"

#include <QVariantMap>
#include <cstdlib>

namespace rz {

namespace {

const std::string languageKey = "Rizozazez.language";
const std::string digitsKey = "Rizozazez.arabicIndicDigits";
// The application's own language list for this computer's toolkit texts:
// one code, or none when the interface follows the computer.
const std::string platformLanguagesKey = "Rizozazez.platformLanguages";

// Holds the pointer rather than the store, so that `installShared` can replace it. Replacing
// destroys the store held before, and with it any reference `shared()` gave out, so a store is
// best installed before first use.
std::unique_ptr<LanguageStore>& sharedLanguageStore() {
    static std::unique_ptr<LanguageStore> store;
    return store;
}

// getenv gives null for a variable that is not set; here unset and empty come out the same.
std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

PlatformLanguages PlatformLanguages::current() {
    PlatformLanguages platform;
    // LANGUAGE is a colon-separated priority list; the locale variables name one.
    const std::string list = environmentText("LANGUAGE");
    std::size_t start = 0;
    // "fr::en" gives "fr" and "en", the empty item being skipped. A trailing colon leaves `start`
    // equal to the size, which `find` and `substr` still accept, and the loop then breaks.
    while (start <= list.size() && !list.empty()) {
        const std::size_t end = list.find(':', start);
        // For the last item `end` is npos; the count is then far too large and `substr` stops at
        // the end of the text.
        const std::string item = list.substr(start, end - start);
        if (!item.empty()) {
            platform.preferred.push_back(item);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::string locale;
    // The first variable with a text wins, in the POSIX order of precedence. Its locale goes after
    // the LANGUAGE items, so those are preferred to it.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environmentText(name);
        if (!locale.empty()) {
            break;
        }
    }
    if (!locale.empty()) {
        platform.preferred.push_back(locale);
    }
    // The region of the locale: "fr_MA.UTF-8" gives "MA".
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    // A locale without an underscore, such as "C" or "fr", leaves the region empty.
    if (const auto separator = name.find('_'); separator != std::string::npos) {
        platform.region = name.substr(separator + 1);
    }
    return platform;
}

LanguageStore::LanguageStore(std::shared_ptr<Preferences> preferences, PlatformLanguages platform,
                             QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)), platform_(std::move(platform)) {
    // A missing value or one of another type counts as off, so a damaged preference cannot stop
    // the start.
    const auto digits = preferences_->value(digitsKey);
    arabicIndicDigits_ = digits && digits->is_boolean() && digits->get<bool>();
    const auto stored = preferences_->value(languageKey);
    if (stored && stored->is_string()) {
        // A stored text that names no known language falls back to following the computer.
        choice_ = uiLanguageFromRaw(stored->get<std::string>()).value_or(UILanguage::system);
    }
    // Comes last, since it derives the locale from both values read above.
    refreshLocale();
}

LanguageStore& LanguageStore::shared() {
    auto& store = sharedLanguageStore();
    if (!store) {
        store =
            std::make_unique<LanguageStore>(Preferences::standard(), PlatformLanguages::current());
    }
    return *store;
}

void LanguageStore::installShared(std::unique_ptr<LanguageStore> store) {
    sharedLanguageStore() = std::move(store);
}

// To be called after every change of `choice_` or `arabicIndicDigits_`. The texts are worked out
// before the lock is taken, so readers on other threads wait only for two assignments.
void LanguageStore::refreshLocale() {
    const std::string code = interfaceLanguageCode(choice_, platform_.preferred);
    const std::string identifier =
        interfaceLocaleIdentifier(code, platform_.region, arabicIndicDigits_);
    std::lock_guard lock(mutex_);
    code_ = code;
    localeIdentifier_ = identifier;
}

std::string LanguageStore::codeText() const {
    std::lock_guard lock(mutex_);
    return code_;
}

// The copy is made while the lock is held; a reference would let a reader see the text while
// `refreshLocale` replaces it.
std::string LanguageStore::localeIdentifier() const {
    std::lock_guard lock(mutex_);
    return localeIdentifier_;
}

QString LanguageStore::code() const {
    return QString::fromStdString(codeText());
}

QString LanguageStore::localeName() const {
    return QString::fromStdString(localeIdentifier());
}

QLocale LanguageStore::locale() const {
    const std::string identifier = localeIdentifier();
    // Drops the ICU keywords, which are no part of a QLocale name: "ar_MA@numbers=latn" gives
    // "ar_MA". Without an "@" the whole identifier is used.
    return QLocale(QString::fromStdString(identifier.substr(0, identifier.find('@'))));
}

bool LanguageStore::rightToLeft() const {
    return codeText() == "ar";
}

QString LanguageStore::choiceName() const {
    return QString::fromUtf8(rawValue(choice_));
}

QVariantList LanguageStore::languageOptions() const {
    // Language names are written in their own language and never looked up.
    const QString labels[] = {
        QString::fromStdString(L("Same as this computer", {},
                                 "Language choice: follow this computer's languages")),
        QStringLiteral("English"), QStringLiteral("Français"), QStringLiteral("العربية")};
    QVariantList options;
    for (std::size_t index = 0; index < allUILanguages.size(); ++index) {
        // Labels and languages are paired by index, so `labels` must keep the order and length of
        // `allUILanguages`.
        options.append(QVariantMap{
            {QStringLiteral("value"), QString::fromUtf8(rawValue(allUILanguages[index]))},
            {QStringLiteral("label"), labels[index]}});
    }
    return options;
}

QStringList LanguageStore::monthAbbreviations() const {
    QStringList names;
    for (const std::string& name : abbreviatedMonthNames(localeIdentifier())) {
        names.append(QString::fromStdString(name));
    }
    return names;
}

QVariantList LanguageStore::contactLanguageOptions() const {
    const QString labels[] = {QString::fromStdString(L("Same as Rizozazez Zudur")),
                              QStringLiteral("English"), QStringLiteral("Français"),
                              QStringLiteral("العربية")};
    const QString values[] = {QString(), QStringLiteral("en"), QStringLiteral("fr"),
                              QStringLiteral("ar")};
    QVariantList options;
    for (std::size_t index = 0; index < std::size(values); ++index) {
        options.append(QVariantMap{{QStringLiteral("value"), values[index]},
                                   {QStringLiteral("label"), labels[index]}});
    }
    return options;
}

QString LanguageStore::screenDate(QDate day, const QString& format, const QString& skeleton) const {
    const auto date = LocalDate::make(day.year(), day.month(), day.day());
    if (!date) {
        return {};
    }
    // The `rz::` is needed: inside this method the plain name finds the member, not the free
    // function.
    return QString::fromStdString(rz::screenDate(
        *date, format.toStdString(), skeleton.toStdString(), codeText(), localeIdentifier()));
}

void LanguageStore::choose(UILanguage choice) {
    if (choice == choice_) {
        return;
    }
    // Taken before the refresh, as the old identifier is gone afterwards.
    const std::string before = localeIdentifier();
    choice_ = choice;
    refreshLocale();
    Q_EMIT choiceChanged();
    try {
        preferences_->setValue(languageKey, std::string(rawValue(choice)));
        // Following the computer means having no list of one's own, so the key is removed rather
        // than written empty.
        if (choice == UILanguage::system) {
            preferences_->removeValue(platformLanguagesKey);
        } else {
            preferences_->setValue(platformLanguagesKey,
                                   nlohmann::json::array({std::string(rawValue(choice))}));
        }
    } catch (const PreferencesError& error) {
        // The language still changes; the next start shows the one kept.
        Log::note("Interface language not kept", LogField::error(error));
    }
    // Going from the system choice to the very language it already gave changes the choice but not
    // the locale, so no text is looked up again.
    if (localeIdentifier() != before) {
        Q_EMIT languageChanged();
    }
}

// A text that names no language is ignored and the present choice stays.
void LanguageStore::chooseLanguage(const QString& choice) {
    if (const auto language = uiLanguageFromRaw(choice.toStdString())) {
        choose(*language);
    }
}

void LanguageStore::setArabicIndicDigits(bool on) {
    const bool changed = on != arabicIndicDigits_;
    const std::string before = localeIdentifier();
    arabicIndicDigits_ = on;
    refreshLocale();
    if (changed) {
        Q_EMIT arabicIndicDigitsChanged();
    }
    try {
        preferences_->setValue(digitsKey, on);
    } catch (const PreferencesError& error) {
        Log::note("Digits choice not kept", LogField::error(error));
    }
    // Told apart from the switch itself: where the switch does not alter the identifier, the texts
    // stay as they are.
    if (localeIdentifier() != before) {
        Q_EMIT languageChanged();
    }
}

void LanguageStore::install() {
    // Makes the store now, rather than at the first lookup, which may come from another thread.
    // The function below asks `shared()` each time, so it holds no reference to a store since
    // replaced.
    shared();
    Interface::setLocale([] { return LanguageStore::shared().localeIdentifier(); });
}

} // namespace rz
