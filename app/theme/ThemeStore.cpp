#include "theme/ThemeStore.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "theme/SystemAppearance.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

const std::string themeKey = "Rizozazez.theme";
const std::string appearanceKey = "Rizozazez.appearance";

std::string storedText(const Preferences& preferences, const std::string& key) {
    const auto value = preferences.value(key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

struct ChipPair {
    RGBA Palette::*background;
    RGBA Palette::*foreground;
};

ChipPair chipPair(const QString& tone) {
    if (tone == QLatin1String("amber")) {
        return {&Palette::checkGround, &Palette::check};
    }
    if (tone == QLatin1String("blue")) {
        // The selection plate with ordinary text, not a blue colour.
        return {&Palette::selection, &Palette::text};
    }
    if (tone == QLatin1String("green")) {
        return {&Palette::goodGround, &Palette::good};
    }
    return {&Palette::hairline, &Palette::textSecondary};
}

QString desktopFamily() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Sizes are the screens' logical pixels (the unit of every other length they
// use), not typographic points, which Qt would scale by the screen's 96 dpi.
void setScreenSize(QFont& font, qreal size) {
    font.setPixelSize(std::max(1, qRound(size)));
}

QFont sizedFont(const QString& family, qreal size, int weight) {
    QFont font(family);
    setScreenSize(font, size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

std::unique_ptr<ThemeStore>& sharedThemeStore() {
    static std::unique_ptr<ThemeStore> store;
    return store;
}

} // namespace

QColor ThemePalette::colour(const RGBA& rgba) {
    return QColor::fromRgbF(static_cast<float>(rgba.r), static_cast<float>(rgba.g),
                            static_cast<float>(rgba.b), static_cast<float>(rgba.a));
}

QColor ThemePalette::chipBackground(const QString& tone) const {
    return colour(palette_.*(chipPair(tone).background));
}

QColor ThemePalette::chipForeground(const QString& tone) const {
    return colour(palette_.*(chipPair(tone).foreground));
}

QFont ThemeFonts::sans(qreal size, int weight) const {
    return sizedFont(sansFamily(), size, weight);
}

QFont ThemeFonts::mono(qreal size, int weight) const {
    if (skin_ == Skin::paper) {
        // The monospaced face has no Arabic letters, and the desktop's
        // fallback for a monospaced face is a monospaced Arabic one, which
        // sets each letter apart in a cell of its own: Arabic in a monospaced
        // field (a date, a month, a count's words) comes from a text face.
        QFont font = sizedFont(monoFamily(), size, weight);
        font.setFamilies({monoFamily(), QStringLiteral("Noto Sans Arabic")});
        return font;
    }
    return sizedFont(desktopFamily(), size + 1, weight);
}

QFont ThemeFonts::serif(qreal size) const {
    if (skin_ == Skin::paper) {
        // Named faces first: what the generic "serif" stands for follows the
        // desktop's language, and on an Arabic desktop it is a sans face with
        // Arabic letters. Latin headings (the wordmark) keep their serifs;
        // letters these faces lack still come from the fallback faces.
        QFont font;
        font.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"),
                          QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
        setScreenSize(font, size);
        font.setWeight(QFont::Normal);
        return font;
    }
    return sizedFont(desktopFamily(), size, size < 20 ? QFont::DemiBold : QFont::Bold);
}

qreal ThemeFonts::serifTracking(qreal size) const {
    return skin_ == Skin::glass ? size * -0.022 : 0;
}

int ThemeFonts::registerFonts(const QString& folder) {
    int taken = 0;
    const QDir fonts(folder);
    // Case matters: "ttf" and "otf" only, as the files are shipped.
    const QStringList names = fonts.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".ttf")) && !name.endsWith(QLatin1String(".otf"))) {
            continue;
        }
        if (QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0) {
            ++taken;
        }
    }
    return taken;
}

QFont ThemeFonts::serifText(qreal size) const {
    QFont font = serif(size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, serifTracking(size));
    return font;
}

QString ThemeFonts::sansFamily() const {
    return skin_ == Skin::paper ? QStringLiteral("Inter") : desktopFamily();
}

QString ThemeFonts::monoFamily() const {
    return skin_ == Skin::paper ? QStringLiteral("JetBrains Mono") : desktopFamily();
}

QString localizedTitle(Skin skin) {
    // Written out so that each key stands as a literal for the catalog check.
    return QString::fromStdString(skin == Skin::paper ? L("Paper") : L("Glass"));
}

ThemeStore::ThemeStore(std::shared_ptr<Preferences> preferences, SystemAppearance& system,
                       QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)), system_(system) {
    increaseContrast_ = system_.increaseContrast();
    skin_ = storedText(*preferences_, themeKey) == "paper" ? Skin::paper : Skin::glass;
    appearanceChoice_ = appearanceChoiceFromRaw(storedText(*preferences_, appearanceKey))
                            .value_or(AppearanceChoice::system);
    appearance_ = resolved(appearanceChoice_, system_.prefersDark());
    connect(&system_, &SystemAppearance::changed, this, &ThemeStore::followSystem);
}

ThemeStore::~ThemeStore() = default;

ThemeStore& ThemeStore::shared() {
    auto& store = sharedThemeStore();
    if (!store) {
        static PortalAppearance portal;
        store = std::make_unique<ThemeStore>(Preferences::standard(), portal);
    }
    return *store;
}

void ThemeStore::installShared(std::unique_ptr<ThemeStore> store) {
    sharedThemeStore() = std::move(store);
}

Palette ThemeStore::currentPalette() const {
    return Palette::of(skin_, appearance_, increaseContrast_);
}

void ThemeStore::choose(Skin skin) {
    if (skin == skin_) {
        return;
    }
    try {
        preferences_->setValue(themeKey, std::string(rawValue(skin)));
    } catch (const PreferencesError& error) {
        // The skin still changes; the next start shows the one kept.
        Log::note("Skin not kept", LogField::error(error));
    }
    skin_ = skin;
    Q_EMIT skinChanged();
    Q_EMIT paletteChanged();
}

void ThemeStore::choose(AppearanceChoice choice) {
    if (choice == appearanceChoice_) {
        return;
    }
    try {
        preferences_->setValue(appearanceKey, std::string(rawValue(choice)));
    } catch (const PreferencesError& error) {
        Log::note("Appearance not kept", LogField::error(error));
    }
    appearanceChoice_ = choice;
    Q_EMIT appearanceChoiceChanged();
    followSystem();
}

void ThemeStore::followSystem() {
    const Appearance appearance = resolved(appearanceChoice_, system_.prefersDark());
    const bool contrast = system_.increaseContrast();
    const bool appearanceMoved = appearance != appearance_;
    const bool contrastMoved = contrast != increaseContrast_;
    appearance_ = appearance;
    increaseContrast_ = contrast;
    if (appearanceMoved) {
        Q_EMIT appearanceChanged();
    }
    if (contrastMoved) {
        Q_EMIT increaseContrastChanged();
    }
    if (appearanceMoved || contrastMoved) {
        Q_EMIT paletteChanged();
    }
}

QString ThemeStore::skinName() const {
    return QString::fromUtf8(rawValue(skin_));
}

QString ThemeStore::appearanceChoiceName() const {
    return QString::fromUtf8(rawValue(appearanceChoice_));
}

QString ThemeStore::appearanceName() const {
    return QString::fromUtf8(rawValue(appearance_));
}

ThemePalette ThemeStore::palette() const {
    return ThemePalette(currentPalette());
}

ThemePalette ThemeStore::pagePalette() const {
    return ThemePalette(Palette::of(skin_, Appearance::light, false));
}

ThemeMetrics ThemeStore::metrics() const {
    return ThemeMetrics(SkinMetrics::of(skin_));
}

ThemeFonts ThemeStore::fonts() const {
    return ThemeFonts(skin_);
}

QVariantList ThemeStore::skinOptions() const {
    QVariantList options;
    for (Skin skin : allSkins) {
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(rawValue(skin))},
                                   {QStringLiteral("label"), localizedTitle(skin)}});
    }
    return options;
}

QVariantList ThemeStore::appearanceOptions() const {
    const std::string labels[] = {L("System"), L("Light"), L("Dark")};
    QVariantList options;
    for (std::size_t index = 0; index < allAppearanceChoices.size(); ++index) {
        options.append(QVariantMap{
            {QStringLiteral("value"), QString::fromUtf8(rawValue(allAppearanceChoices[index]))},
            {QStringLiteral("label"), QString::fromStdString(labels[index])}});
    }
    return options;
}

void ThemeStore::chooseSkin(const QString& skin) {
    if (const auto chosen = skinFromRaw(skin.toStdString())) {
        choose(*chosen);
    }
}

void ThemeStore::chooseAppearance(const QString& choice) {
    if (const auto chosen = appearanceChoiceFromRaw(choice.toStdString())) {
        choose(*chosen);
    }
}

ThemePalette ThemeStore::previewPalette(const QString& skin, const QString& appearance) const {
    return ThemePalette(
        Palette::of(skinFromRaw(skin.toStdString()).value_or(skin_),
                    appearanceFromRaw(appearance.toStdString()).value_or(appearance_), false));
}

ThemeFonts ThemeStore::fontsOf(const QString& skin) const {
    return ThemeFonts(skinFromRaw(skin.toStdString()).value_or(skin_));
}

QString ThemeStore::skinTitle(const QString& skin) const {
    return localizedTitle(skinFromRaw(skin.toStdString()).value_or(skin_));
}

void ThemeStore::refreshTexts() {
    Q_EMIT optionsChanged();
}

void drawToolTipsInTheTheme(ThemeStore& theme) {
    const auto paint = [&theme] {
        const ThemePalette palette = theme.palette();
        QPalette application = QGuiApplication::palette();
        application.setColor(QPalette::ToolTipBase, palette.card());
        application.setColor(QPalette::ToolTipText, palette.text());
        QGuiApplication::setPalette(application);
    };
    paint();
    QObject::connect(&theme, &ThemeStore::paletteChanged, &theme, paint);
}

} // namespace rz
