#include "theme/QmlTypes.h"

#include "model/AppModel.h"
#include "model/Texts.h"
#include "theme/ComponentLooks.h"
#include "theme/LanguageStore.h"
#include "theme/PeriodTree.h"
#include "theme/SettingsHighlight.h"
#include "theme/ShortcutList.h"
#include "theme/Sidebar.h"
#include "theme/SidebarFilters.h"
#include "theme/SidebarSummary.h"
#include "theme/SpokenTexts.h"
#include "theme/ThemeStore.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>

namespace rz {

namespace {

constexpr const char* qmlModule = "Rizozazez";

template <typename T>
void registerSingleton(T& instance, const char* name) {
    QQmlEngine::setObjectOwnership(&instance, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance(qmlModule, 1, 0, name, &instance);
}

} // namespace

void registerQmlTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;

    qRegisterMetaType<ThemePalette>();
    qRegisterMetaType<ThemeMetrics>();
    qRegisterMetaType<ThemeFonts>();

    static Texts texts;
    registerSingleton(texts, "TextCatalog");
    // Texts.l and Texts.number are script functions that read the interface
    // language before asking the catalog. A binding records what its script
    // reads, so every text bound through it is looked up again when the
    // language changes; a binding that called the catalog's C++ method
    // directly would keep the language it was first made in.
    qmlRegisterSingletonType(qmlModule, 1, 0, "Texts", [](QQmlEngine*, QJSEngine* script) {
        QJSEngine::setObjectOwnership(&LanguageStore::shared(), QJSEngine::CppOwnership);
        QJSValue make = script->evaluate(QStringLiteral(
            "(function (catalog, language) { return { l: function (key, values) {"
            " language.code; return catalog.l(key, values === undefined ? [] : values) },"
            " number: function (value) { language.code; return catalog.number(value) } } })"));
        return make.call(
            {script->newQObject(&texts), script->newQObject(&LanguageStore::shared())});
    });
    registerSingleton(ThemeStore::shared(), "Theme");
    registerSingleton(LanguageStore::shared(), "Language");
    // Option labels are looked up again in a new interface language.
    QObject::connect(&LanguageStore::shared(), &LanguageStore::languageChanged,
                     &ThemeStore::shared(), &ThemeStore::refreshTexts);

    // Theme and language presenters.
    static ShortcutList shortcuts(LanguageStore::shared());
    registerSingleton(shortcuts, "Shortcuts");
    static SpokenTexts spoken(LanguageStore::shared());
    registerSingleton(spoken, "Spoken");
    // (end of theme and language presenters)

    // Shared components' presenters.
    static ComponentLooks looks;
    registerSingleton(looks, "Looks");
    registerSingleton(SettingsHighlight::shared(), "SettingsHighlight");
    // (end of shared components' presenters)

    // Sidebar filters, periods and summary: made in QML over a model.
    qmlRegisterType<SidebarFilters>(qmlModule, 1, 0, "SidebarFilterRows");
    qmlRegisterType<PeriodRows>(qmlModule, 1, 0, "PeriodRows");
    qmlRegisterType<SidebarSummary>(qmlModule, 1, 0, "SidebarSummaryCard");
    // (end of sidebar filters, periods and summary)
}

// Application model (kit47c).
void registerAppModel(AppModel& model) {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    registerSingleton(model, "AppModel");
    // The model's items hold texts worded when they were read (a sender
    // without a name, the review reasons, the origin): a new interface
    // language or digits reads them again, as a reload does. Queued, so that
    // the screens have turned to the new language's direction first: a row
    // layout given a new text and then mirrored in one step keeps that text
    // where the unmirrored layout had it.
    QObject::connect(
        &LanguageStore::shared(), &LanguageStore::languageChanged, &model,
        [&model] { model.reloadInBackground([] {}); }, Qt::QueuedConnection);
    static Sidebar sidebar(model, model.services().preferences, LanguageStore::shared());
    registerSingleton(sidebar, "Sidebar");
}
// (end of application model)

} // namespace rz
