#pragma once

#include "theme/KitStyle.h"

#include <QString>

namespace rz {

// Whether every letter of `text` is a Latin one (digits, blanks and
// punctuation aside); true for a text without letters. Spaced capitals in the
// monospaced face suit only such text: letter spacing breaks the joining of
// Arabic letters, and a monospaced Latin face has no Arabic of its own.
bool writtenInLatin(const QString& text);

// A small caption over a title or a group, at the caller's size and (paper,
// Latin text) letter spacing. It sets no colour: the caller gives one. A
// caption in another script is drawn as the glass skin draws it.
TextStyle kickerStyle(Skin skin, double size, double tracking, const QString& text);

// The heading of a section of a pane or sheet, drawn in textSecondary; in a
// script other than Latin, as the glass skin draws it.
TextStyle sectionLabelStyle(Skin skin, const QString& text);

// `text` as a label of `style` shows it: in capitals when the style asks,
// by plain Unicode upper-casing whatever the interface language, save the
// symbol of a unit after a number ("2,3 s", "48 Ko"), whose case is its
// meaning.
QString shownLabelText(const TextStyle& style, const QString& text);

// A small coloured label; its colours are the tone's chip pair.
struct ChipLook {
    TextStyle text;
    double paddingH = 0;
    double paddingV = 0;
    // 999 makes a capsule at any height.
    double radius = 0;
};

ChipLook chipLook(Skin skin, bool mono);

// The hint of a keyboard shortcut: monospaced text, no key-cap frame.
struct KbdLook {
    TextStyle text;
    PaletteRole colour = nullptr;
    double opacity = 1;
};

KbdLook kbdLook(bool onAccent);

// A shortcut written with the other platform's key symbols (⌘⇧K, ⌥↩) in the
// form this desktop prints on its keys: "Ctrl+Shift+K", "Alt+Enter". Text
// already in that form is kept as it is.
QString keyCapText(const QString& key);

} // namespace rz
