#pragma once

#include "look/Palette.h"
#include "look/Skin.h"
#include "look/SkinMetrics.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

namespace rz {

class Preferences;
class SystemAppearance;

// A palette as QML reads it: `Theme.palette.text`, and the chip colours of a
// tone ("amber", "blue", "green", "grey") as `Theme.palette.chipBackground(tone)`.
// A value: bindings that read it are evaluated again when the theme's palette
// changes.
class ThemePalette {
    Q_GADGET
    Q_PROPERTY(QColor ground READ ground)
    Q_PROPERTY(QColor panel READ panel)
    Q_PROPERTY(QColor panelDetail READ panelDetail)
    Q_PROPERTY(QColor card READ card)
    Q_PROPERTY(QColor field READ field)
    Q_PROPERTY(QColor solidGround READ solidGround)
    Q_PROPERTY(QColor page READ page)
    Q_PROPERTY(QColor onPage READ onPage)
    Q_PROPERTY(QColor plate READ plate)
    Q_PROPERTY(QColor selection READ selection)
    Q_PROPERTY(QColor paneRule READ paneRule)
    Q_PROPERTY(QColor rule READ rule)
    Q_PROPERTY(QColor hairline READ hairline)
    Q_PROPERTY(QColor edge READ edge)
    Q_PROPERTY(QColor edgeStrong READ edgeStrong)
    Q_PROPERTY(QColor highlight READ highlight)
    Q_PROPERTY(QColor shadow READ shadow)
    Q_PROPERTY(QColor pageEdge READ pageEdge)
    Q_PROPERTY(QColor pageShadow READ pageShadow)
    Q_PROPERTY(QColor scrim READ scrim)
    Q_PROPERTY(QColor sheetScrim READ sheetScrim)
    Q_PROPERTY(QColor text READ text)
    Q_PROPERTY(QColor textSecondary READ textSecondary)
    Q_PROPERTY(QColor textTertiary READ textTertiary)
    Q_PROPERTY(QColor primary READ primary)
    Q_PROPERTY(QColor primaryTop READ primaryTop)
    Q_PROPERTY(QColor primaryHover READ primaryHover)
    Q_PROPERTY(QColor onPrimary READ onPrimary)
    Q_PROPERTY(QColor accent READ accent)
    Q_PROPERTY(QColor accentHover READ accentHover)
    Q_PROPERTY(QColor onAccent READ onAccent)
    Q_PROPERTY(QColor link READ link)
    Q_PROPERTY(QColor inverse READ inverse)
    Q_PROPERTY(QColor onInverse READ onInverse)
    Q_PROPERTY(QColor current READ current)
    Q_PROPERTY(QColor onCurrent READ onCurrent)
    Q_PROPERTY(QColor controlTint READ controlTint)
    Q_PROPERTY(QColor check READ check)
    Q_PROPERTY(QColor checkGround READ checkGround)
    Q_PROPERTY(QColor checkOutline READ checkOutline)
    Q_PROPERTY(QColor checkBanner READ checkBanner)
    Q_PROPERTY(QColor good READ good)
    Q_PROPERTY(QColor goodGround READ goodGround)
    Q_PROPERTY(QColor danger READ danger)

public:
    QColor ground() const { return colour(palette_.ground); }
    QColor panel() const { return colour(palette_.panel); }
    QColor panelDetail() const { return colour(palette_.panelDetail); }
    QColor card() const { return colour(palette_.card); }
    QColor field() const { return colour(palette_.field); }
    QColor solidGround() const { return colour(palette_.solidGround); }
    QColor page() const { return colour(palette_.page); }
    QColor onPage() const { return colour(palette_.onPage); }
    QColor plate() const { return colour(palette_.plate); }
    QColor selection() const { return colour(palette_.selection); }
    QColor paneRule() const { return colour(palette_.paneRule); }
    QColor rule() const { return colour(palette_.rule); }
    QColor hairline() const { return colour(palette_.hairline); }
    QColor edge() const { return colour(palette_.edge); }
    QColor edgeStrong() const { return colour(palette_.edgeStrong); }
    QColor highlight() const { return colour(palette_.highlight); }
    QColor shadow() const { return colour(palette_.shadow); }
    QColor pageEdge() const { return colour(palette_.pageEdge); }
    QColor pageShadow() const { return colour(palette_.pageShadow); }
    QColor scrim() const { return colour(palette_.scrim); }
    QColor sheetScrim() const { return colour(palette_.sheetScrim); }
    QColor text() const { return colour(palette_.text); }
    QColor textSecondary() const { return colour(palette_.textSecondary); }
    QColor textTertiary() const { return colour(palette_.textTertiary); }
    QColor primary() const { return colour(palette_.primary); }
    QColor primaryTop() const { return colour(palette_.primaryTop); }
    QColor primaryHover() const { return colour(palette_.primaryHover); }
    QColor onPrimary() const { return colour(palette_.onPrimary); }
    QColor accent() const { return colour(palette_.accent); }
    QColor accentHover() const { return colour(palette_.accentHover); }
    QColor onAccent() const { return colour(palette_.onAccent); }
    QColor link() const { return colour(palette_.link); }
    QColor inverse() const { return colour(palette_.inverse); }
    QColor onInverse() const { return colour(palette_.onInverse); }
    QColor current() const { return colour(palette_.current); }
    QColor onCurrent() const { return colour(palette_.onCurrent); }
    QColor controlTint() const { return colour(palette_.controlTint); }
    QColor check() const { return colour(palette_.check); }
    QColor checkGround() const { return colour(palette_.checkGround); }
    QColor checkOutline() const { return colour(palette_.checkOutline); }
    QColor checkBanner() const { return colour(palette_.checkBanner); }
    QColor good() const { return colour(palette_.good); }
    QColor goodGround() const { return colour(palette_.goodGround); }
    QColor danger() const { return colour(palette_.danger); }

public:
    ThemePalette() = default;
    explicit ThemePalette(const Palette& palette) : palette_(palette) {}

    // The chip ground and ink of a tone; an unknown tone reads as grey.
    Q_INVOKABLE QColor chipBackground(const QString& tone) const;
    Q_INVOKABLE QColor chipForeground(const QString& tone) const;

    const Palette& palette() const { return palette_; }
    static QColor colour(const RGBA& rgba);

    friend bool operator==(const ThemePalette&, const ThemePalette&) = default;

private:
    Palette palette_ = Palette::glassLight();
};

// The sizes and switches of the current skin, in points.
class ThemeMetrics {
    Q_GADGET
    Q_PROPERTY(qreal controlRadius READ controlRadius)
    Q_PROPERTY(qreal paneRadius READ paneRadius)
    Q_PROPERTY(qreal cardRadius READ cardRadius)
    Q_PROPERTY(qreal rowRadius READ rowRadius)
    Q_PROPERTY(qreal paneGap READ paneGap)
    Q_PROPERTY(bool panesFloat READ panesFloat)
    Q_PROPERTY(bool uppercaseLabels READ uppercaseLabels)
    Q_PROPERTY(bool translucentWindow READ translucentWindow)
    Q_PROPERTY(qreal railWidth READ railWidth)
    Q_PROPERTY(qreal listWidth READ listWidth)
    Q_PROPERTY(qreal sourcesListWidth READ sourcesListWidth)
    Q_PROPERTY(qreal summaryWidth READ summaryWidth)
    Q_PROPERTY(qreal signPanelWidth READ signPanelWidth)
    Q_PROPERTY(qreal pageWidth READ pageWidth)

public:
    ThemeMetrics() = default;
    explicit ThemeMetrics(const SkinMetrics& metrics) : metrics_(metrics) {}

    qreal controlRadius() const { return metrics_.controlRadius; }
    qreal paneRadius() const { return metrics_.paneRadius; }
    qreal cardRadius() const { return metrics_.cardRadius; }
    qreal rowRadius() const { return metrics_.rowRadius; }
    qreal paneGap() const { return metrics_.paneGap; }
    bool panesFloat() const { return metrics_.panesFloat; }
    bool uppercaseLabels() const { return metrics_.uppercaseLabels; }
    // Windows here are always drawn opaque: no desktop blur reaches Qt, so the
    // glass ground is what it is with reduced transparency.
    bool translucentWindow() const { return false; }
    qreal railWidth() const { return metrics_.widths.rail; }
    qreal listWidth() const { return metrics_.widths.list; }
    qreal sourcesListWidth() const { return metrics_.widths.sourcesList; }
    qreal summaryWidth() const { return metrics_.widths.summary; }
    qreal signPanelWidth() const { return metrics_.widths.signPanel; }
    qreal pageWidth() const { return metrics_.widths.page; }

    const SkinMetrics& metrics() const { return metrics_; }

private:
    SkinMetrics metrics_ = SkinMetrics::of(Skin::glass);
};

// The font tokens of a skin: views never name a family or a size of their own.
// Sizes are in the screens' logical pixels (rounded to whole pixels); weights
// are QFont weights (QML's Font.Medium, Font.DemiBold …).
class ThemeFonts {
    Q_GADGET
    Q_PROPERTY(QString sansFamily READ sansFamily)
    Q_PROPERTY(QString monoFamily READ monoFamily)

public:
    ThemeFonts() = default;
    explicit ThemeFonts(Skin skin) : skin_(skin) {}

    // Text: Inter in paper, the desktop's font in glass.
    Q_INVOKABLE QFont sans(qreal size, int weight = QFont::Normal) const;
    // Figures and codes: JetBrains Mono in paper; in glass the desktop's font
    // one point larger.
    Q_INVOKABLE QFont mono(qreal size, int weight = QFont::Normal) const;
    // Headings: a regular serif in paper; in glass the desktop's font,
    // semibold below 20 points and bold from 20 up.
    Q_INVOKABLE QFont serif(qreal size) const;
    // The letter spacing of a heading set with serif(size), in points.
    Q_INVOKABLE qreal serifTracking(qreal size) const;
    // A heading's font: serif(size) with its letter spacing applied.
    Q_INVOKABLE QFont serifText(qreal size) const;

    QString sansFamily() const;
    QString monoFamily() const;
    Skin skin() const { return skin_; }

    // Makes the font files the application carries in `folder` (its share
    // folder's "fonts") available to this process, for families this computer
    // lacks. Files ending in ".ttf" or ".otf", in lower case, are taken in
    // name order; a file that does not load is skipped, a missing folder is
    // no fault. Answers how many files were taken.
    static int registerFonts(const QString& folder);

private:
    Skin skin_ = Skin::glass;
};

// The appearance state every view reads: the skin drawn, the user's
// appearance choice, the appearance in force (the choice resolved against the
// desktop's light or dark setting) and the desktop's increased-contrast
// setting. The two choices are kept in this computer's preferences under
// "Rizozazez.theme" and "Rizozazez.appearance". QML knows it as `Theme`.
class ThemeStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString skin READ skinName NOTIFY skinChanged)
    Q_PROPERTY(QString appearanceChoice READ appearanceChoiceName NOTIFY appearanceChoiceChanged)
    Q_PROPERTY(QString appearance READ appearanceName NOTIFY appearanceChanged)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY increaseContrastChanged)
    Q_PROPERTY(rz::ThemePalette palette READ palette NOTIFY paletteChanged)
    // The light palette of the current skin without increased contrast: for
    // what is drawn on a document page or a signature.
    Q_PROPERTY(rz::ThemePalette pagePalette READ pagePalette NOTIFY skinChanged)
    Q_PROPERTY(rz::ThemeMetrics metrics READ metrics NOTIFY skinChanged)
    Q_PROPERTY(rz::ThemeFonts fonts READ fonts NOTIFY skinChanged)
    // [{value, label}] in the order paper, glass; labels in the interface language.
    Q_PROPERTY(QVariantList skinOptions READ skinOptions NOTIFY optionsChanged)
    // [{value, label}] in the order system, light, dark.
    Q_PROPERTY(QVariantList appearanceOptions READ appearanceOptions NOTIFY optionsChanged)

public:
    // Reads the two choices from `preferences` and follows `system` (not
    // owned; it must outlive the store).
    ThemeStore(std::shared_ptr<Preferences> preferences, SystemAppearance& system,
               QObject* parent = nullptr);
    ~ThemeStore() override;

    // The process's store; made on first use over the standard preferences and
    // the desktop's settings portal unless one was installed before.
    static ThemeStore& shared();
    // Makes `store` the shared one (the application and the QML tests, before
    // any view is made).
    static void installShared(std::unique_ptr<ThemeStore> store);

    Skin skin() const { return skin_; }
    AppearanceChoice appearanceChoiceValue() const { return appearanceChoice_; }
    Appearance appearanceValue() const { return appearance_; }
    bool increaseContrast() const { return increaseContrast_; }
    Palette currentPalette() const;

    // A new skin is written to the preferences, then drawn; the current one
    // changes nothing.
    void choose(Skin skin);
    // A new choice is written, then resolved against the desktop at once.
    void choose(AppearanceChoice choice);

    QString skinName() const;
    QString appearanceChoiceName() const;
    QString appearanceName() const;
    ThemePalette palette() const;
    ThemePalette pagePalette() const;
    ThemeMetrics metrics() const;
    ThemeFonts fonts() const;
    QVariantList skinOptions() const;
    QVariantList appearanceOptions() const;

    // QML: raw values "paper"/"glass" and "system"/"light"/"dark"; anything
    // else is ignored.
    Q_INVOKABLE void chooseSkin(const QString& skin);
    Q_INVOKABLE void chooseAppearance(const QString& choice);
    // The palette of any skin and appearance without increased contrast (the
    // theme tiles' miniatures).
    Q_INVOKABLE rz::ThemePalette previewPalette(const QString& skin,
                                                const QString& appearance) const;
    // The font tokens of any skin (the theme tiles' miniatures).
    Q_INVOKABLE rz::ThemeFonts fontsOf(const QString& skin) const;
    // A skin's name in the interface language.
    Q_INVOKABLE QString skinTitle(const QString& skin) const;

    // The texts of skinOptions and appearanceOptions are looked up again
    // (after the interface language changed).
    void refreshTexts();

Q_SIGNALS:
    void skinChanged();
    void appearanceChoiceChanged();
    void appearanceChanged();
    void increaseContrastChanged();
    void paletteChanged();
    void optionsChanged();

private:
    void followSystem();

    std::shared_ptr<Preferences> preferences_;
    SystemAppearance& system_;
    Skin skin_ = Skin::glass;
    AppearanceChoice appearanceChoice_ = AppearanceChoice::system;
    Appearance appearance_ = Appearance::light;
    bool increaseContrast_ = false;
};

// A skin's shown name: "Paper" or "Glass" in the interface language.
QString localizedTitle(Skin skin);

// Qt's own tooltips (every view's ToolTip.text) drawn in the theme's card
// and text colours, in both skins and appearances, from now on and at each
// change of the theme: left alone they take the desktop toolkit's own look,
// black-framed in light and pale yellow in dark.
void drawToolTipsInTheTheme(ThemeStore& theme);

} // namespace rz

Q_DECLARE_METATYPE(rz::ThemePalette)
Q_DECLARE_METATYPE(rz::ThemeMetrics)
Q_DECLARE_METATYPE(rz::ThemeFonts)
