#include "theme/LabelStyles.h"

#include "core/Localized.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>

namespace rz {

bool writtenInLatin(const QString& text) {
    // By code point, so that letters outside the Basic Multilingual Plane
    // count with their own script.
    for (const char32_t point : text.toUcs4()) {
        const QChar::Script script = QChar::script(point);
        if (QChar::isLetter(point) && script != QChar::Script_Latin &&
            script != QChar::Script_Common && script != QChar::Script_Inherited) {
            return false;
        }
    }
    return true;
}

TextStyle kickerStyle(Skin skin, double size, double tracking, const QString& text) {
    if (skin == Skin::paper && writtenInLatin(text)) {
        return {FontFace::mono, size, FontWeight::regular, tracking, true};
    }
    return {FontFace::sans, size, FontWeight::medium, 0, false};
}

TextStyle sectionLabelStyle(Skin skin, const QString& text) {
    if (skin == Skin::paper && writtenInLatin(text)) {
        return {FontFace::mono, 10, FontWeight::regular, 1.2, true};
    }
    return {FontFace::sans, 11, FontWeight::semibold, 0, false};
}

namespace {

// Symbols of units the captions write after a number, whose case is part of
// their meaning: "14,3 S" would read as siemens, "2 KO" as no size at all.
bool isUnitSymbol(QStringView word) {
    static const QStringList symbols = {
        QStringLiteral("s"),  QStringLiteral("ms"), QStringLiteral("min"), QStringLiteral("h"),
        QStringLiteral("d"),  QStringLiteral("Ko"), QStringLiteral("Mo"),  QStringLiteral("Go"),
        QStringLiteral("To"), QStringLiteral("kB"), QStringLiteral("mm"),  QStringLiteral("pt")};
    return symbols.contains(word);
}

// Whether the letters at `at` follow a number, directly or after one space.
bool followsNumber(const QString& text, qsizetype at) {
    qsizetype before = at - 1;
    if (before >= 0 && text.at(before).isSpace()) {
        --before;
    }
    return before >= 0 && text.at(before).isDigit();
}

} // namespace

QString shownLabelText(const TextStyle& style, const QString& text) {
    if (!style.uppercase) {
        return text;
    }
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (!text.at(at).isLetter()) {
            shown.append(text.at(at++));
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text.at(end).isLetter()) {
            ++end;
        }
        const QStringView word = QStringView(text).mid(at, end - at);
        shown.append(followsNumber(text, at) && isUnitSymbol(word) ? word.toString()
                                                                   : word.toString().toUpper());
        at = end;
    }
    return shown;
}

ChipLook chipLook(Skin skin, bool mono) {
    ChipLook look;
    look.text = mono ? TextStyle{FontFace::mono, 11, FontWeight::regular, 0, false}
                     : TextStyle{FontFace::sans, 11.5, FontWeight::medium, 0, false};
    look.paddingH = skin == Skin::paper ? 7 : 9;
    look.paddingV = 2;
    look.radius = skin == Skin::paper ? 2 : 999;
    return look;
}

KbdLook kbdLook(bool onAccent) {
    KbdLook look;
    look.text = {FontFace::mono, 10, FontWeight::regular, 0, false};
    look.colour = onAccent ? &Palette::onPrimary : &Palette::textSecondary;
    look.opacity = onAccent ? 0.7 : 1;
    return look;
}

namespace {

// The other platform's modifier and key symbols and the names this desktop's
// keys carry.
struct KeySymbol {
    char16_t symbol;
    const char* name;
    bool modifier;
};

constexpr KeySymbol keySymbols[] = {
    {u'⌘', "Ctrl", true},       {u'⌃', "Ctrl", true},    {u'⇧', "Shift", true},
    {u'⌥', "Alt", true},        {u'↩', "Enter", false},  {u'⏎', "Enter", false},
    {u'⌫', "Backspace", false}, {u'⌦', "Delete", false}, {u'⎋', "Esc", false},
    {u'⇥', "Tab", false},       {u'␣', "Space", false},  {u'↑', "Up", false},
    {u'↓', "Down", false},      {u'←', "Left", false},   {u'→', "Right", false},
};

const KeySymbol* keySymbolOf(QChar character) {
    for (const KeySymbol& key : keySymbols) {
        if (character.unicode() == key.symbol) {
            return &key;
        }
    }
    return nullptr;
}

// The space bar is the one key whose cap carries a word rather than a
// letter or a symbol: it reads in the interface language.
QString withKeyWordsTranslated(QString text) {
    static const QRegularExpression space(QStringLiteral("\\bSpace\\b"));
    return text.replace(space, QString::fromStdString(L("Space", {}, "Key cap of the space bar")));
}

QString keyCapInDesktopForm(const QString& key) {
    bool anySymbol = false;
    for (const QChar character : key) {
        anySymbol = anySymbol || keySymbolOf(character) != nullptr;
    }
    if (!anySymbol) {
        return key;
    }
    // Modifiers first, each once, in the order this desktop writes them; then
    // the key itself.
    QStringList modifiers;
    QString rest;
    for (const QChar character : key) {
        const KeySymbol* symbol = keySymbolOf(character);
        if (symbol == nullptr) {
            rest += character;
        } else if (symbol->modifier) {
            const QString name = QString::fromLatin1(symbol->name);
            if (!modifiers.contains(name)) {
                modifiers.append(name);
            }
        } else {
            rest += QString::fromLatin1(symbol->name);
        }
    }
    QStringList parts;
    for (const char* name : {"Ctrl", "Shift", "Alt"}) {
        if (modifiers.contains(QString::fromLatin1(name))) {
            parts.append(QString::fromLatin1(name));
        }
    }
    rest = rest.trimmed();
    if (!rest.isEmpty()) {
        parts.append(rest.size() == 1 ? rest.toUpper() : rest);
    }
    return parts.join(u'+');
}

} // namespace

// Each key combination in the words this desktop's menus use for it in the
// interface language ("Ctrl+Maj+A", "Bas" in French): Qt names the menus'
// shortcuts itself, and a key cap beside them says the same. A single
// letter or digit is its own name.
QString inMenuWords(const QString& text) {
    static const QRegularExpression combination(QStringLiteral(
        "(?:(?:Ctrl|Shift|Alt)\\+)*(?:Enter|Return|Backspace|Delete|Tab|Esc|Up|Down|Left|Right)\\b|"
        "(?:(?:Ctrl|Shift|Alt)\\+)+[^ +]+"));
    QString out;
    qsizetype copied = 0;
    for (auto match = combination.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString native =
            QKeySequence::fromString(found.captured(0), QKeySequence::PortableText)
                .toString(QKeySequence::NativeText);
        out += text.mid(copied, found.capturedStart() - copied);
        out += native.isEmpty() ? found.captured(0) : native;
        copied = found.capturedEnd();
    }
    return out + text.mid(copied);
}

QString keyCapText(const QString& key) {
    return inMenuWords(withKeyWordsTranslated(keyCapInDesktopForm(key)));
}

} // namespace rz
