#include "ScreenAmounts.h"

#include "core/Currency.h"
#include "core/InterfaceAmounts.h"

#include <QRegularExpression>
#include <optional>
#include <string>

namespace rz::screen_amounts {
namespace {

QString withoutDirectionMarks(QString text) {
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{061C}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return text.remove(marks);
}

int digitValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - u'0';
    }
    if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) {
        return c.unicode() - 0x0660;
    }
    return -1;
}

// A written number's digits read as one count, whatever marks stand between
// them, and how many digits follow its last mark (none without a mark).
struct ReadNumber {
    std::int64_t count = 0;
    int afterLastMark = 0;
    bool marked = false;
};

std::optional<ReadNumber> readNumber(const QString& written) {
    ReadNumber read;
    int digits = 0;
    for (const QChar c : written) {
        const int value = digitValue(c);
        if (value < 0) {
            read.afterLastMark = 0;
            read.marked = true;
            continue;
        }
        if (++digits > 18) {
            return std::nullopt;
        }
        read.count = read.count * 10 + value;
        ++read.afterLastMark;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (!read.marked) {
        read.afterLastMark = 0;
    }
    return read;
}

// Spaces and marks that look alike written out, so that a fault says which.
QString visible(QString text) {
    return text.replace(QChar(0x00A0), QStringLiteral("<nbsp>"))
        .replace(QChar(0x202F), QStringLiteral("<nnbsp>"))
        .replace(QChar(0x2066), QStringLiteral("<lri>"))
        .replace(QChar(0x2068), QStringLiteral("<fsi>"))
        .replace(QChar(0x2069), QStringLiteral("<pdi>"))
        .replace(QChar(0x200E), QStringLiteral("<lrm>"));
}

QString fault(const QString& shown, const std::string& expected) {
    return QStringLiteral("\"%1\" is written \"%2\" in this language")
        .arg(visible(shown), visible(QString::fromStdString(expected)));
}

// `number` read as `read`, written again with a full stop before its last
// digits after a mark.
std::string dottedOf(const ReadNumber& read) {
    std::string dotted = std::to_string(read.count);
    const auto decimals = static_cast<std::size_t>(read.afterLastMark);
    if (dotted.size() <= decimals) {
        dotted.insert(0, decimals + 1 - dotted.size(), '0');
    }
    if (decimals == 0) {
        return dotted;
    }
    const std::size_t whole = dotted.size() - decimals;
    return dotted.substr(0, whole) + "." + dotted.substr(whole);
}

// A decimal number without grouping, as Interface::decimal writes it.
void checkDecimal(const QString& number, const ReadNumber& read, std::string_view locale,
                  QStringList& faults) {
    const std::string expected = Interface::decimal(dottedOf(read), locale);
    if (number != QString::fromStdString(expected)) {
        faults << fault(number, expected);
    }
}

// An amount with its currency, as Interface::amount writes it. A number
// without any mark beside a code is a count ("1 EUR =") and is left alone.
void checkMoney(const QString& number, const Currency& currency, const QString& shown,
                bool negative, std::string_view locale, QStringList& faults) {
    const auto read = readNumber(number);
    if (!read || !read->marked) {
        return;
    }
    const auto units = currency.minorUnits();
    if (units > 0 && read->afterLastMark != units) {
        // Not its currency's decimals: a rate ("= 9.1874 MAD"), written as
        // the interface writes decimals.
        checkDecimal(number, *read, locale, faults);
        return;
    }
    const QString expected = withoutDirectionMarks(QString::fromStdString(
        Interface::amount(Money{negative ? -read->count : read->count, currency}, locale)));
    if (withoutDirectionMarks(shown) != expected) {
        faults << fault(shown, expected.toStdString());
    }
}

} // namespace

QStringList amountFaults(const QString& original, std::string_view locale) {
    QStringList faults;
    const QString text = withoutDirectionMarks(original);
    // Every mark a number may be written with, in both digit styles.
    const QString number = QStringLiteral(
        "[0-9\\x{0660}-\\x{0669}](?:[0-9\\x{0660}-\\x{0669}]|[,.\\x{066B}\\x{066C}\\x{00A0}"
        "\\x{202F} ](?=[0-9\\x{0660}-\\x{0669}]))*");
    // "€1,234.56", "-$5.00"
    static const QRegularExpression withSign(
        QStringLiteral("(-?)([\\x{20AC}$\\x{00A3}])(-?)(%1)").arg(number));
    // "1 234,56 MAD", "-12.00 EUR"
    static const QRegularExpression withCode(
        QStringLiteral("(-?)(%1)([ \\x{00A0}\\x{202F}]?)\\b([A-Z]{3})\\b").arg(number));
    for (auto match = withSign.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString sign = found.captured(2);
        const char* code = sign == QStringLiteral("$")        ? "USD"
                           : sign == QStringLiteral("\u00A3") ? "GBP"
                                                              : "EUR";
        checkMoney(found.captured(4), *Currency::fromCode(code), found.captured(0),
                   !found.captured(1).isEmpty() || !found.captured(3).isEmpty(), locale, faults);
    }
    for (auto match = withCode.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        if (const auto currency = Currency::fromCode(found.captured(4).toStdString())) {
            checkMoney(found.captured(2), *currency, found.captured(0),
                       !found.captured(1).isEmpty(), locale, faults);
        }
    }
    // A cell that is one amount or rate without its code: "4 904,94",
    // "+21 600,00", "≈ 0.7453", "-١٠٫٣٠".
    static const QRegularExpression cell(
        QStringLiteral("^[+\\-\\x{2212}\\x{2248} ]*(%1)$").arg(number));
    if (const auto found = cell.match(text.trimmed()); found.hasMatch()) {
        const QString written = found.captured(1);
        const auto read = readNumber(written);
        if (read && read->marked && read->afterLastMark == 4) {
            checkDecimal(written, *read, locale, faults);
        } else if (read && read->marked && read->afterLastMark == 2) {
            const QString expected = withoutDirectionMarks(QString::fromStdString(
                Interface::amountDigits(Money{read->count, Currency::mad()}, locale)));
            if (written != expected) {
                faults << fault(written, expected.toStdString());
            }
        }
    }
    return faults;
}

} // namespace rz::screen_amounts
