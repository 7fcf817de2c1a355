/*
 * Compares each palette with a colour table kept here as text, then measures whether text stays
 * readable on the surfaces it is drawn on. The tables are parsed into rows of four cells, and the
 * position in columns picks the cell, so both must keep the same order. The readability tests
 * first flatten translucent colours onto an opaque ground, because contrast is measured between
 * colours as they are seen. They run for each skin and appearance, with and without increased
 * contrast.
 */
#include "look/Palette.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rz {
namespace palette_test {

// The published colour table, one role a line: paper light, paper dark,
// glass light, glass dark; "#RRGGBB" with "/opacity" where it is not 1.
constexpr const char* publishedTable = R"(
ground #F4F1EA #1E1B17 #FFFFFF/0.18 #1C1C1E/0.3
panel #F4F1EA #1E1B17 #FFFFFF/0.55 #2C2C2E/0.55
panelDetail #F4F1EA #1E1B17 #FFFFFF/0.62 #2C2C2E/0.62
card #F4F1EA #1E1B17 #FFFFFF/0.6 #3A3A3C/0.55
field #FFFFFF #2A2621 #FFFFFF/0.7 #3A3A3C/0.7
solidGround #F4F1EA #1E1B17 #ECECF0 #1E1E20
page #FFFFFF #FFFFFF #FFFFFF #FFFFFF
onPage #1F1D1A #1F1D1A #1D1D1F #1D1D1F
plate #E9E3D6 #2E2A24 #FFFFFF/0.5 #FFFFFF/0.08
selection #E9E3D6 #2E2A24 #FFFFFF/0.85 #FFFFFF/0.12
paneRule #1F1D1A #6B6358 #000000/0 #000000/0
rule #DAD4C8 #3A352E #000000/0.1 #FFFFFF/0.12
hairline #EDE8DE #2B2722 #000000/0.08 #FFFFFF/0.08
edge #DAD4C8 #3A352E #000000/0 #000000/0
edgeStrong #1F1D1A #D9D2C5 #0A6CFF #5AA2FF
highlight #000000/0 #000000/0 #FFFFFF/0.8 #FFFFFF/0.12
shadow #281E14/0.18 #000000/0.5 #000000/0.1 #000000/0.35
pageEdge #000000/0.25 #000000/0.6 #000000/0.08 #000000/0.5
pageShadow #281E14/0.18 #000000/0.5 #000000/0.18 #000000/0.45
scrim #1F1D1A/0.28 #000000/0.5 #000000/0.21 #000000/0.45
sheetScrim #1F1D1A/0.28 #000000/0.5 #000000/0.36 #000000/0.45
text #1F1D1A #ECE6DA #1D1D1F #F5F5F7
textSecondary #6B655C #A39B8E #5F5F66 #C2C2C8
textTertiary #6B655C #A39B8E #65656B #A2A2A6
primary #1F1D1A #ECE6DA #0A6CFF #0A6CFF
primaryTop #1F1D1A #ECE6DA #2F82FF #2F82FF
primaryHover #3A3631 #F8F4EC #0556D1 #2A7FFF
onPrimary #F4F1EA #1E1B17 #FFFFFF #FFFFFF
accent #8C3B2E #B0503E #0A6CFF #0A6CFF
accentHover #A24A3B #BE5B48 #0556D1 #2A7FFF
onAccent #F4F1EA #F7F3EC #FFFFFF #FFFFFF
link #1F1D1A #ECE6DA #005BE5 #5DA4FF
inverse #1F1D1A #ECE6DA #000000/0.75 #F5F5F7/0.94
onInverse #F4F1EA #1E1B17 #FFFFFF #1D1D1F
current #1F1D1A #E6DFD2 #FFFFFF/0.85 #FFFFFF/0.12
onCurrent #F4F1EA #1E1B17 #1D1D1F #F5F5F7
controlTint #1F1D1A #B0503E #0A6CFF #0A6CFF
check #8C5B0F #E0A43A #A04F00 #FFA94D
checkGround #FBE9C4 #3D2E14 #FFF1D6 #4A3413
checkOutline #9A6410 #B98A3A #F0B64A #C7892E
checkBanner #FBE9C4 #3A2C14 #FFD68C/0.45 #FFA94D/0.16
good #2F6B3A #86C190 #197533 #45C46B
goodGround #E3EADB #22301F #E3F3E6 #1E3A27
danger #8C3B2E #E58A76 #BC312A #FF7A70
)";

// The roles increased contrast replaces; "=text" is the palette's own text.
constexpr const char* publishedContrastTable = R"(
rule #A8A196 #6B6358 #000000/0.2 #FFFFFF/0.25
hairline #C9C2B5 #554E45 #000000/0.2 #FFFFFF/0.22
edge =text =text #000000/0.25 #FFFFFF/0.35
textSecondary #4A453E #CBC3B5 #3C3C43 #D1D1D6
textTertiary #4A453E #CBC3B5 #5F5F66 #AEAEB2
)";

// Names one of the four palettes, with a label for failure messages.
struct Column {
    Skin skin;
    Appearance appearance;
    const char* name;
};

// The order must match the cells in both tables. Swapping two entries would check one palette
// against the colours of another.
constexpr Column columns[] = {{Skin::paper, Appearance::light, "paper light"},
                              {Skin::paper, Appearance::dark, "paper dark"},
                              {Skin::glass, Appearance::light, "glass light"},
                              {Skin::glass, Appearance::dark, "glass dark"}};

// Channels are whole bytes from 0 to 255, while opacity runs from 0 to 1.
struct Cell {
    int red;
    int green;
    int blue;
    double opacity;
};

// Turns "#1F1D1A/0.28" into red 31, green 29, blue 26 and opacity 0.28; without a slash the colour
// is opaque. It expects six hex digits after the first character, so "=text" must be dealt with
// before this is called, as std::stoul would throw on it.
Cell parsedCell(const std::string& cell) {
    const auto slash = cell.find('/');
    const unsigned long value = std::stoul(cell.substr(1, 6), nullptr, 16);
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF),
            slash == std::string::npos ? 1.0 : std::stod(cell.substr(slash + 1))};
}

// Role name to its four cells.
std::map<std::string, std::vector<std::string>> parsedTable(const char* table) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string role;
        // Skips lines without a word, such as the empty one right after the raw string opens.
        if (!(words >> role)) {
            continue;
        }
        std::string cell;
        while (words >> cell) {
            // The callers index these cells from 0 to 3, so each row needs four of them. A role
            // listed twice would add to its first row instead of replacing it.
            rows[role].push_back(cell);
        }
    }
    return rows;
}

// Compares a colour whose channels run from 0 to 1 with a parsed cell. Failures don't stop the
// test, so one run reports every wrong channel.
void expectCell(const RGBA& colour, const Cell& cell, const std::string& where) {
    // Within half a step of 1/255: the channel is that byte, nothing else.
    EXPECT_NEAR(colour.r * 255, cell.red, 0.5) << where;
    EXPECT_NEAR(colour.g * 255, cell.green, 0.5) << where;
    EXPECT_NEAR(colour.b * 255, cell.blue, 0.5) << where;
    // Opacity is held to floating-point equality, with none of the slack given to the channels.
    EXPECT_DOUBLE_EQ(colour.a, cell.opacity) << where;
}

TEST(Palette, EveryCellMatchesThePublishedTable) {
    const auto table = parsedTable(publishedTable);
    for (std::size_t column = 0; column < 4; ++column) {
        const Palette palette =
            Palette::of(columns[column].skin, columns[column].appearance, false);
        const auto roles = palette.all();
        // Together with the lookup below, equal sizes catch a role missing on either side: one
        // left out of the table isn't found, and one left out of the palette changes the count.
        ASSERT_EQ(roles.size(), table.size());
        for (const auto& role : roles) {
            const auto row = table.find(std::string(role.name));
            // Stops before a missing row is dereferenced.
            ASSERT_NE(row, table.end()) << role.name;
            expectCell(role.colour, parsedCell(row->second[column]),
                       std::string(role.name) + " in " + columns[column].name);
        }
    }
}

TEST(Palette, IncreasedContrastReplacesExactlyFiveRoles) {
    const auto contrastTable = parsedTable(publishedContrastTable);
    for (const Column& column : columns) {
        const Palette normal = Palette::of(column.skin, column.appearance, false);
        const Palette stronger = Palette::of(column.skin, column.appearance, true);
        const auto normalRoles = normal.all();
        const auto strongerRoles = stronger.all();
        // Works because column is a reference into the array, so the distance from its start is
        // the cell index. Looping over copies would break it.
        const std::size_t index = static_cast<std::size_t>(&column - columns);
        // Roles are paired by position, which relies on all() listing them in the same order for
        // both palettes.
        for (std::size_t role = 0; role < normalRoles.size(); ++role) {
            const std::string name(strongerRoles[role].name);
            const std::string where = name + " in " + column.name;
            const auto replaced = contrastTable.find(name);
            if (replaced == contrastTable.end()) {
                // A role outside the contrast table must not change at all; this is what limits
                // the replacement to the listed ones.
                EXPECT_EQ(strongerRoles[role].colour, normalRoles[role].colour) << where;
            } else if (replaced->second[index] == "=text") {
                // Text itself isn't in the contrast table, so the normal palette's text is the
                // right colour to compare with.
                EXPECT_EQ(strongerRoles[role].colour, normal.text) << where;
            } else {
                expectCell(strongerRoles[role].colour, parsedCell(replaced->second[index]), where);
            }
        }
    }
}

TEST(Palette, TheFourPalettesAreDistinctAndNeverChangedByACopy) {
    Palette copy = Palette::of(Skin::glass, Appearance::dark, true);
    // Overwrites the copy, then asks for the palette afresh. Its text must still be the published
    // colour.
    copy.text = RGBA::clear();
    EXPECT_EQ(Palette::glassDark().text, RGBA::hex(0xF5F5F7));
    EXPECT_NE(Palette::paperLight(), Palette::paperDark());
    EXPECT_NE(Palette::paperLight(), Palette::glassLight());
    EXPECT_NE(Palette::glassLight(), Palette::glassDark());
}

TEST(Palette, PaperEdgeAtHighContrastCopiesThePalettesOwnText) {
    // Whatever palette it is applied to, paper's strong edge is that palette's ink.
    const Palette glassWithPaperContrast =
        Palette::glassDark().increasedContrast(Skin::paper, Appearance::light);
    // The edge becomes the F5F5F7 of glass dark and not the 1F1D1A of paper light. Secondary text,
    // by contrast, is a fixed colour taken from the paper light column.
    EXPECT_EQ(glassWithPaperContrast.edge, Palette::glassDark().text);
    EXPECT_EQ(glassWithPaperContrast.textSecondary, RGBA::hex(0x4A453E));
}

// Text measured against what it is drawn on; translucent grounds are seen
// over the opaque ground of the same palette, as windows are drawn here.
double contrastOn(const RGBA& ink, const RGBA& surface, const Palette& palette) {
    // The solid ground is opaque in all four columns, so the surface laid over it is opaque too.
    // The ink is then laid over that result, so a translucent ink is also measured as it appears.
    const RGBA ground = surface.over(palette.solidGround);
    return RGBA::contrast(ink.over(ground), ground);
}

TEST(Palette, TextRolesReadOnTheirSurfaces) {
    // Roles are held as pointers to members, so one list of pairs serves every palette.
    struct Pair {
        const char* what;
        RGBA Palette::*ink;
        RGBA Palette::*surface;
        double least; // the web guidelines: 4.5 for text, 3 for large or incidental text
    };
    // The guidelines' enhanced level is 7, asked here for main text and for ink on a page. The
    // tones need only 3 in this test, but the next one holds them to 4.5 on the same grounds.
    const Pair pairs[] = {
        {"text on panel", &Palette::text, &Palette::panel, 7},
        {"text on field", &Palette::text, &Palette::field, 7},
        {"secondary text on panel", &Palette::textSecondary, &Palette::panel, 4.5},
        {"on primary", &Palette::onPrimary, &Palette::primary, 4.5},
        {"on inverse", &Palette::onInverse, &Palette::inverse, 4.5},
        {"on current", &Palette::onCurrent, &Palette::current, 4.5},
        {"ink on page", &Palette::onPage, &Palette::page, 7},
        {"check tone on its ground", &Palette::check, &Palette::checkGround, 3},
        {"good tone on its ground", &Palette::good, &Palette::goodGround, 3},
    };
    for (const Column& column : columns) {
        // Four columns with and without increased contrast make eight palettes, each measured on
        // all nine pairs.
        for (bool increase : {false, true}) {
            const Palette palette = Palette::of(column.skin, column.appearance, increase);
            for (const Pair& pair : pairs) {
                EXPECT_GE(contrastOn(palette.*(pair.ink), palette.*(pair.surface), palette),
                          pair.least)
                    << pair.what << " in " << column.name << (increase ? " (more contrast)" : "");
            }
        }
    }
}

// Every ink the screens set text in, on every surface text is drawn on:
// rows, sidebars, cards, fields, the plates under a hovered or selected row,
// and the warning and confirmation grounds. Small text needs 4.5:1 there.
TEST(Palette, EveryTextInkReadsOnEverySurfaceTheScreensSetItOn) {
    using Role = RGBA Palette::*;
    struct Surface {
        const char* name;
        Role role;
    };
    // Each ink below is measured on all of these.
    const Surface reading[] = {
        {"ground", &Palette::ground},
        {"panel", &Palette::panel},
        {"panelDetail", &Palette::panelDetail},
        {"card", &Palette::card},
        {"field", &Palette::field},
        {"plate", &Palette::plate},
        {"selection", &Palette::selection},
        {"solidGround", &Palette::solidGround},
    };
    // The order matters: the ink list picks entries by index, 0 and 1 for the check grounds and 2
    // for the good ground.
    const Surface notes[] = {{"checkBanner", &Palette::checkBanner},
                             {"checkGround", &Palette::checkGround},
                             {"goodGround", &Palette::goodGround}};
    // The surfaces in alsoOn come on top of the common ones and don't replace them.
    struct Ink {
        const char* name;
        Role role;
        std::vector<Surface> alsoOn;
    };
    // The three text inks are measured on every note ground, the check and good tones only on
    // their own. Link and danger have no extra surfaces, so putting either on a note ground would
    // need an entry here to be covered.
    const std::vector<Ink> inks = {
        {"text", &Palette::text, {std::begin(notes), std::end(notes)}},
        {"textSecondary", &Palette::textSecondary, {std::begin(notes), std::end(notes)}},
        {"textTertiary", &Palette::textTertiary, {std::begin(notes), std::end(notes)}},
        {"link", &Palette::link, {}},
        {"check", &Palette::check, {notes[0], notes[1]}},
        {"good", &Palette::good, {notes[2]}},
        {"danger", &Palette::danger, {}},
    };
    for (const Column& column : columns) {
        for (bool increase : {false, true}) {
            const Palette palette = Palette::of(column.skin, column.appearance, increase);
            for (const Ink& ink : inks) {
                // Starts from a fresh copy for each ink, so the extra surfaces of one don't carry
                // over to the next. Text is measured on eleven surfaces, link on eight.
                std::vector<Surface> surfaces(std::begin(reading), std::end(reading));
                surfaces.insert(surfaces.end(), ink.alsoOn.begin(), ink.alsoOn.end());
                for (const Surface& surface : surfaces) {
                    EXPECT_GE(contrastOn(palette.*(ink.role), palette.*(surface.role), palette),
                              4.5)
                        << ink.name << " on " << surface.name << " in " << column.name
                        << (increase ? " (more contrast)" : "");
                }
            }
        }
    }
}

// A selected list row: paper fills it with the selection colour; glass lays a
// plate of the primary colour at 0.13 opacity over the pane the list sits on.
// Every ink a row sets its texts in needs 4.5:1 on that plate.
TEST(Palette, EveryTextInkReadsOnTheSelectedRowPlate) {
    using Role = RGBA Palette::*;
    // The selected row is measured on both panes, since a translucent plate lets the colour
    // beneath show through.
    const std::pair<const char*, Role> panes[] = {{"panel", &Palette::panel},
                                                  {"panelDetail", &Palette::panelDetail}};
    const std::pair<const char*, Role> inks[] = {{"text", &Palette::text},
                                                 {"textSecondary", &Palette::textSecondary},
                                                 {"textTertiary", &Palette::textTertiary},
                                                 {"link", &Palette::link},
                                                 {"check", &Palette::check},
                                                 {"good", &Palette::good},
                                                 {"danger", &Palette::danger}};
    for (const Column& column : columns) {
        for (bool increase : {false, true}) {
            const Palette palette = Palette::of(column.skin, column.appearance, increase);
            for (const auto& [paneName, pane] : panes) {
                // Makes the pane opaque first, so that the plate and then the ink are laid on a
                // colour as it is seen.
                const RGBA paneGround = (palette.*pane).over(palette.solidGround);
                // This is the plate for paper. Its selection colour is opaque in the table, so it
                // hides the pane and both panes give the same plate.
                RGBA plate = palette.selection.over(paneGround);
                if (column.skin == Skin::glass) {
                    // A copy, so thinning it leaves the palette's primary colour as it was for the
                    // rest of the loop.
                    RGBA tint = palette.primary;
                    // Multiplying keeps the primary colour's own opacity in the result; at 1, as
                    // in the table, the tint comes to 0.13.
                    tint.a *= 0.13;
                    // Laid on the pane itself and not on the selection plate computed above, which
                    // glass doesn't use here.
                    plate = tint.over(paneGround);
                }
                for (const auto& [inkName, ink] : inks) {
                    // The plate is already opaque, so no further ground is needed and contrastOn
                    // isn't used.
                    EXPECT_GE(RGBA::contrast((palette.*ink).over(plate), plate), 4.5)
                        << inkName << " on a selected row on " << paneName << " in " << column.name
                        << (increase ? " (more contrast)" : "");
                }
            }
        }
    }
}

TEST(Palette, IncreasedContrastNeverWeakensSecondaryText) {
    for (const Column& column : columns) {
        const Palette normal = Palette::of(column.skin, column.appearance, false);
        const Palette stronger = Palette::of(column.skin, column.appearance, true);
        // Only the two secondary inks are compared, each on its own palette's panel. The panel
        // isn't among the replaced roles, so a higher ratio comes from the ink alone. The
        // comparison is strict: an unchanged ink would fail too.
        for (RGBA Palette::*role : {&Palette::textSecondary, &Palette::textTertiary}) {
            EXPECT_GT(contrastOn(stronger.*role, stronger.panel, stronger),
                      contrastOn(normal.*role, normal.panel, normal))
                << column.name;
        }
    }
}

} // namespace palette_test
} // namespace rz
