/*
 * Builds four colour sets, paper and glass each in light and dark, from one table and picks the
 * one for the look in use. Each table row pairs a pointer to a `Palette` member with four colours,
 * and `builtPalette` copies one column into the members the rows name. The sets are built on first
 * use and then shared by reference. `of` returns a copy, so raising the contrast never alters a
 * shared set.
 */
#include "look/Palette.h"

namespace rz {

namespace {

// The order of these members is the order of the colours in each table line. All four have the
// same type, so two swapped colours would still compile and only show on screen.
struct PaletteRow {
    // Names the `Palette` member the row fills. A role without a row keeps whatever value a new
    // `Palette` gives it.
    RGBA Palette::*role;
    RGBA paperLight;
    RGBA paperDark;
    RGBA glassLight;
    RGBA glassDark;
};

// Shared by many roles in the paper columns, among them text, primary, link and the strong edge,
// so a change here moves them all together. `onPage` uses it in paper dark too, because the page
// stays white there.
constexpr std::uint32_t paperInk = 0x1F1D1A;

// Takes the colour as 0xRRGGBB, opaque unless an alpha is given. An alpha of 0 makes a role
// invisible in that column, as for `edge` on glass and `highlight` on paper.
RGBA h(std::uint32_t rrggbb, double alpha = 1) {
    return RGBA::hex(rrggbb, alpha);
}

// One line per role: paper light, paper dark, glass light, glass dark.
// The light glass inks for links and the check, good and danger tones are
// dark enough to read at 4.5:1 on a selected row, whose faint blue plate is
// darker than the pane under it.
const PaletteRow* paletteRows(std::size_t& count) {
    // Static, so the rows are built once and the returned pointer stays valid after the call.
    // `page` is white in all four columns, so `onPage` must stay dark in each, even in the dark
    // ones. The glass columns give `ground`, `panel` and `card` an alpha below 1, while
    // `solidGround` is opaque throughout.
    static const PaletteRow rows[] = {
        {&Palette::ground, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF, 0.18), h(0x1C1C1E, 0.3)},
        {&Palette::panel, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF, 0.55), h(0x2C2C2E, 0.55)},
        {&Palette::panelDetail, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF, 0.62), h(0x2C2C2E, 0.62)},
        {&Palette::card, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF, 0.6), h(0x3A3A3C, 0.55)},
        {&Palette::field, h(0xFFFFFF), h(0x2A2621), h(0xFFFFFF, 0.7), h(0x3A3A3C, 0.7)},
        {&Palette::solidGround, h(0xF4F1EA), h(0x1E1B17), h(0xECECF0), h(0x1E1E20)},
        {&Palette::page, h(0xFFFFFF), h(0xFFFFFF), h(0xFFFFFF), h(0xFFFFFF)},
        {&Palette::onPage, h(paperInk), h(paperInk), h(0x1D1D1F), h(0x1D1D1F)},
        {&Palette::plate, h(0xE9E3D6), h(0x2E2A24), h(0xFFFFFF, 0.5), h(0xFFFFFF, 0.08)},
        {&Palette::selection, h(0xE9E3D6), h(0x2E2A24), h(0xFFFFFF, 0.85), h(0xFFFFFF, 0.12)},
        {&Palette::paneRule, h(paperInk), h(0x6B6358), h(0x000000, 0), h(0x000000, 0)},
        {&Palette::rule, h(0xDAD4C8), h(0x3A352E), h(0x000000, 0.1), h(0xFFFFFF, 0.12)},
        {&Palette::hairline, h(0xEDE8DE), h(0x2B2722), h(0x000000, 0.08), h(0xFFFFFF, 0.08)},
        {&Palette::edge, h(0xDAD4C8), h(0x3A352E), h(0x000000, 0), h(0x000000, 0)},
        {&Palette::edgeStrong, h(paperInk), h(0xD9D2C5), h(0x0A6CFF), h(0x5AA2FF)},
        {&Palette::highlight, h(0x000000, 0), h(0x000000, 0), h(0xFFFFFF, 0.8), h(0xFFFFFF, 0.12)},
        {&Palette::shadow, h(0x281E14, 0.18), h(0x000000, 0.5), h(0x000000, 0.1),
         h(0x000000, 0.35)},
        {&Palette::pageEdge, h(0x000000, 0.25), h(0x000000, 0.6), h(0x000000, 0.08),
         h(0x000000, 0.5)},
        {&Palette::pageShadow, h(0x281E14, 0.18), h(0x000000, 0.5), h(0x000000, 0.18),
         h(0x000000, 0.45)},
        {&Palette::scrim, h(paperInk, 0.28), h(0x000000, 0.5), h(0x000000, 0.21),
         h(0x000000, 0.45)},
        // Behind a sheet: the coach mark's dimming, except on the light glass
        // ground, where that leaves the window under a sheet looking as usable
        // as ever.
        {&Palette::sheetScrim, h(paperInk, 0.28), h(0x000000, 0.5), h(0x000000, 0.36),
         h(0x000000, 0.45)},
        {&Palette::text, h(paperInk), h(0xECE6DA), h(0x1D1D1F), h(0xF5F5F7)},
        {&Palette::textSecondary, h(0x6B655C), h(0xA39B8E), h(0x5F5F66), h(0xC2C2C8)},
        {&Palette::textTertiary, h(0x6B655C), h(0xA39B8E), h(0x65656B), h(0xA2A2A6)},
        {&Palette::primary, h(paperInk), h(0xECE6DA), h(0x0A6CFF), h(0x0A6CFF)},
        {&Palette::primaryTop, h(paperInk), h(0xECE6DA), h(0x2F82FF), h(0x2F82FF)},
        {&Palette::primaryHover, h(0x3A3631), h(0xF8F4EC), h(0x0556D1), h(0x2A7FFF)},
        {&Palette::onPrimary, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF), h(0xFFFFFF)},
        {&Palette::accent, h(0x8C3B2E), h(0xB0503E), h(0x0A6CFF), h(0x0A6CFF)},
        {&Palette::accentHover, h(0xA24A3B), h(0xBE5B48), h(0x0556D1), h(0x2A7FFF)},
        {&Palette::onAccent, h(0xF4F1EA), h(0xF7F3EC), h(0xFFFFFF), h(0xFFFFFF)},
        {&Palette::link, h(paperInk), h(0xECE6DA), h(0x005BE5), h(0x5DA4FF)},
        {&Palette::inverse, h(paperInk), h(0xECE6DA), h(0x000000, 0.75), h(0xF5F5F7, 0.94)},
        {&Palette::onInverse, h(0xF4F1EA), h(0x1E1B17), h(0xFFFFFF), h(0x1D1D1F)},
        {&Palette::current, h(paperInk), h(0xE6DFD2), h(0xFFFFFF, 0.85), h(0xFFFFFF, 0.12)},
        {&Palette::onCurrent, h(0xF4F1EA), h(0x1E1B17), h(0x1D1D1F), h(0xF5F5F7)},
        {&Palette::controlTint, h(paperInk), h(0xB0503E), h(0x0A6CFF), h(0x0A6CFF)},
        {&Palette::check, h(0x8C5B0F), h(0xE0A43A), h(0xA04F00), h(0xFFA94D)},
        {&Palette::checkGround, h(0xFBE9C4), h(0x3D2E14), h(0xFFF1D6), h(0x4A3413)},
        {&Palette::checkOutline, h(0x9A6410), h(0xB98A3A), h(0xF0B64A), h(0xC7892E)},
        {&Palette::checkBanner, h(0xFBE9C4), h(0x3A2C14), h(0xFFD68C, 0.45), h(0xFFA94D, 0.16)},
        {&Palette::good, h(0x2F6B3A), h(0x86C190), h(0x197533), h(0x45C46B)},
        {&Palette::goodGround, h(0xE3EADB), h(0x22301F), h(0xE3F3E6), h(0x1E3A27)},
        {&Palette::danger, h(0x8C3B2E), h(0xE58A76), h(0xBC312A), h(0xFF7A70)},
    };
    // The returned pointer carries no length, so the caller needs this count to know where the
    // rows end.
    count = std::size(rows);
    return rows;
}

// The column is passed as a member pointer, which lets one loop serve all four sets.
Palette builtPalette(RGBA PaletteRow::*column) {
    Palette palette;
    std::size_t count = 0;
    const PaletteRow* rows = paletteRows(count);
    for (std::size_t index = 0; index < count; ++index) {
        // The row's role picks the member to write and `column` picks the colour to read. With the
        // paper dark column, the row for `text` sets `palette.text` to 0xECE6DA. Were a role
        // listed twice, the later row would win.
        palette.*(rows[index].role) = rows[index].*column;
    }
    return palette;
}

} // namespace

// The macro turns each entry of the role list into its name as text and its current colour, so an
// entry `text` becomes Role{"text", text}. The colours are those of this object, including any
// raised contrast. More entries than `roleCount` would fail to compile.
std::array<Palette::Role, Palette::roleCount> Palette::all() const {
    return {{
#define RZ_PALETTE_PAIR(role) Role{#role, role},
        RZ_PALETTE_ROLES(RZ_PALETTE_PAIR)
#undef RZ_PALETTE_PAIR
    }};
}

const Palette& Palette::paperLight() {
    // A local static is initialised once, even when several threads make the first call together,
    // and the reference stays valid afterwards.
    static const Palette palette = builtPalette(&PaletteRow::paperLight);
    return palette;
}

const Palette& Palette::paperDark() {
    static const Palette palette = builtPalette(&PaletteRow::paperDark);
    return palette;
}

const Palette& Palette::glassLight() {
    static const Palette palette = builtPalette(&PaletteRow::glassLight);
    return palette;
}

const Palette& Palette::glassDark() {
    static const Palette palette = builtPalette(&PaletteRow::glassDark);
    return palette;
}

Palette Palette::of(Skin skin, Appearance appearance, bool increaseContrast) {
    const bool light = appearance == Appearance::light;
    // Any skin other than paper is taken as glass, and any appearance other than light as dark.
    const Palette& base = skin == Skin::paper ? (light ? paperLight() : paperDark())
                                              : (light ? glassLight() : glassDark());
    return increaseContrast ? base.increasedContrast(skin, appearance) : base;
}

// Replaces only the rules, the hairline, the edge and the two quieter text tones; every other role
// is carried over from this palette. The new colours follow from the arguments and not from the
// colours held, so the arguments must be the ones this palette was chosen with.
Palette Palette::increasedContrast(Skin skin, Appearance appearance) const {
    Palette stronger = *this;
    const bool light = appearance == Appearance::light;
    if (skin == Skin::paper) {
        // Paper keeps one ink for secondary and tertiary text at high contrast.
        const RGBA secondary = light ? h(0x4A453E) : h(0xCBC3B5);
        stronger.rule = light ? h(0xA8A196) : h(0x6B6358);
        stronger.hairline = light ? h(0xC9C2B5) : h(0x554E45);
        // The edge takes this palette's own text colour, which is 0x1F1D1A in paper light and
        // 0xECE6DA in paper dark.
        stronger.edge = text;
        stronger.textSecondary = secondary;
        stronger.textTertiary = secondary;
    } else if (light) {
        stronger.rule = RGBA::black(0.2);
        stronger.hairline = RGBA::black(0.2);
        // The table makes the glass edge fully transparent, so this is where it first becomes
        // visible.
        stronger.edge = RGBA::black(0.25);
        stronger.textSecondary = h(0x3C3C43);
        // This is the ordinary secondary tone of light glass. Both text tones move darker, so
        // secondary and tertiary stay distinct, unlike on paper.
        stronger.textTertiary = h(0x5F5F66);
    } else {
        // Dark glass is strengthened with white instead of black, since its ground is dark: the
        // rule goes from 0.12 to 0.25 and the hairline from 0.08 to 0.22.
        stronger.rule = RGBA::white(0.25);
        stronger.hairline = RGBA::white(0.22);
        stronger.edge = RGBA::white(0.35);
        stronger.textSecondary = h(0xD1D1D6);
        stronger.textTertiary = h(0xAEAEB2);
    }
    return stronger;
}

} // namespace rz
