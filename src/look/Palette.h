/*
 * Builds a palette from one list of roles: the list macro is expanded once to declare a colour
 * member per role and once to count the roles, so members and count cannot drift apart. A role is
 * therefore added or removed in the list, not in the struct. The static accessors each name one
 * pairing of skin and appearance, while the function taking both as arguments returns a palette by
 * value. Increased contrast is applied by deriving a changed copy, which leaves the palette it
 * starts from as it was. Code that walks the roles rather than naming them takes them as an array
 * of pairs.
 */
#pragma once

#include "look/RGBA.h"
#include "look/Skin.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace rz {

// The colour roles of a palette, in declaration order. Every fill, stroke,
// shadow and text colour of the application is one of them.
#define RZ_PALETTE_ROLES(X)                                                                        \
    X(ground)                                                                                      \
    X(panel)                                                                                       \
    X(panelDetail)                                                                                 \
    X(card)                                                                                        \
    X(field)                                                                                       \
    X(solidGround)                                                                                 \
    X(page)                                                                                        \
    X(onPage)                                                                                      \
    X(plate)                                                                                       \
    X(selection)                                                                                   \
    X(paneRule)                                                                                    \
    X(rule)                                                                                        \
    X(hairline)                                                                                    \
    X(edge)                                                                                        \
    X(edgeStrong)                                                                                  \
    X(highlight)                                                                                   \
    X(shadow)                                                                                      \
    X(pageEdge)                                                                                    \
    X(pageShadow)                                                                                  \
    X(scrim)                                                                                       \
    X(sheetScrim)                                                                                  \
    X(text)                                                                                        \
    X(textSecondary)                                                                               \
    X(textTertiary)                                                                                \
    X(primary)                                                                                     \
    X(primaryTop)                                                                                  \
    X(primaryHover)                                                                                \
    X(onPrimary)                                                                                   \
    X(accent)                                                                                      \
    X(accentHover)                                                                                 \
    X(onAccent)                                                                                    \
    X(link)                                                                                        \
    X(inverse)                                                                                     \
    X(onInverse)                                                                                   \
    X(current)                                                                                     \
    X(onCurrent)                                                                                   \
    X(controlTint)                                                                                 \
    X(check)                                                                                       \
    X(checkGround)                                                                                 \
    X(checkOutline)                                                                                \
    X(checkBanner)                                                                                 \
    X(good)                                                                                        \
    X(goodGround)                                                                                  \
    X(danger)

// One skin's colours in one appearance: a colour per role. Compared role by role.
struct Palette {
// Turns X(ground) into the member "RGBA ground;". This helper and the counting one below are
// undefined right after use, so neither name reaches the files that include this header;
// RZ_PALETTE_ROLES itself stays defined for them.
#define RZ_PALETTE_MEMBER(role) RGBA role;
    // The order of the list becomes the order of the members, and so the order in which aggregate
    // initialization fills them. They all have the same type, so swapping two entries of the list
    // still compiles against a positional initializer and silently exchanges two colours. A role
    // left out of an initializer takes RGBA's defaults, four zeros: fully transparent black.
    RZ_PALETTE_ROLES(RZ_PALETTE_MEMBER)
#undef RZ_PALETTE_MEMBER

    struct Role {
        // A view that owns nothing: the text behind it must outlive the Role, as a string literal
        // does.
        std::string_view name;
        // Held by value, so changing it leaves the palette untouched.
        RGBA colour;
    };
#define RZ_PALETTE_COUNT(role) +1
    // Three roles would expand to 0 +1 +1 +1 = 3; the present list gives 44. The leading 0 keeps
    // the expression valid even for an empty list. As a compile-time constant it can size the
    // array below, whose length thus follows the list.
    static constexpr std::size_t roleCount = 0 RZ_PALETTE_ROLES(RZ_PALETTE_COUNT);
#undef RZ_PALETTE_COUNT

    // The roles as (name, colour) pairs in declaration order.
    std::array<Role, roleCount> all() const;

    // These four hand out const references, so a caller who wants to alter a colour has to copy
    // the palette first.
    static const Palette& paperLight();
    static const Palette& paperDark();
    static const Palette& glassLight();
    static const Palette& glassDark();

    // The palette of a skin and appearance, with increased contrast when asked.
    static Palette of(Skin skin, Appearance appearance, bool increaseContrast);

    // A copy with the five roles that increased contrast strengthens replaced
    // by those of `skin` and `appearance`.
    Palette increasedContrast(Skin skin, Appearance appearance) const;

    // Channels are compared exactly, without a tolerance, and opacity counts: RGBA::clear() and
    // RGBA::white(0) are both invisible yet unequal.
    friend bool operator==(const Palette&, const Palette&) = default;
};

} // namespace rz
