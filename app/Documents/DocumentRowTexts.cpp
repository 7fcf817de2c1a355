/*
 * Builds the texts of one list row from a document or review item: amount, second line, reason,
 * badges, small lines and the spoken sentence. The functions hold no state; those given the model
 * read category names, open notes or the profile from it. An amount passes from the document's
 * total through signedAmount, which turns a credit note negative, to signedText, which takes the
 * sign off and hands the magnitude to a writer such as originalMoney. The item overload of
 * amountText falls back to a total that was merely read, and the spoken sentence leaves such a
 * total out.
 */
#include "Documents/DocumentRowTexts.h"

#include "Business/BusinessFacet.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/Spoken.h"

#include <QLocale>
#include <filesystem>
#include <limits>

namespace rz::DocumentRowTexts {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The sign inside an Arabic amount's own isolate, at its left.
QString withSign(const char* sign, const QString& written) {
    return q(Interface::withSign(sign, written.toStdString()));
}

} // namespace

bool hasAmount(const DocumentRecord& document) {
    return document.total().has_value();
}

Money signedAmount(const DocumentRecord& document, const Money& amount) {
    // A credit note stored as 595 becomes -595, and other kinds pass unchanged. The smallest
    // 64-bit value is returned as it is, because negating it would overflow.
    if (document.kind != DocumentRecord::Kind::creditNote ||
        amount.minor == std::numeric_limits<std::int64_t>::min()) {
        return amount;
    }
    return Money{-amount.minor, amount.currency};
}

QString originalMoney(const Money& money) {
    return q(Interface::amount(money));
}

QString signedText(const Money& amount, bool plus,
                   const std::function<QString(const Money&)>& written) {
    if (amount.minor < 0) {
        // The magnitude of the smallest count has no 64-bit negation: it is
        // written as it is, its own sign included.
        if (amount.minor == std::numeric_limits<std::int64_t>::min()) {
            return written(amount);
        }
        // For -595 the writer gets 595 and the minus is added to its result, so the sign's place
        // does not depend on the writer.
        return withSign("-", written(Money{-amount.minor, amount.currency}));
    }
    return plus ? withSign("+", written(amount)) : written(amount);
}

QString amountText(const DocumentRecord& document) {
    const auto total = document.total();
    if (!total) {
        return QStringLiteral("—");
    }
    if (document.kind != DocumentRecord::Kind::creditNote) {
        return originalMoney(*total);
    }
    return signedText(signedAmount(document, *total), false, originalMoney);
}

QString amountText(const ReviewItem& item) {
    if (!amountUnsure(item)) {
        return amountText(item.document);
    }
    // amountUnsure has just found "total" in the map, so at() cannot throw. The number has no
    // currency yet, hence the bare decimal, and the question mark goes inside the isolate to stay
    // beside it in right-to-left text.
    const std::string read = Interface::decimal(item.readAmounts.at("total"));
    return q(Interface::isolated(read + " ?"));
}

bool amountUnsure(const ReviewItem& item) {
    return !hasAmount(item.document) && item.readAmounts.contains("total");
}

QString subtitle(const AppModel& model, const ReviewItem& item) {
    const DocumentRecord& document = item.document;
    if (document.kind == DocumentRecord::Kind::unknown) {
        const std::string name =
            document.originPath ? std::filesystem::path(*document.originPath).filename().string()
                                : std::string();
        return q(L("%@ · doesn't look like an invoice, receipt or contract", {name}));
    }
    QString text;
    // The separator comes with the ledger number, so a document without one starts at its kind.
    if (document.ledgerNo) {
        text += q(Interface::ledgerNumber(*document.ledgerNo)) +
                QString::fromStdString(Interface::separator());
    }
    text += q(Format::kind(document.kind));
    if (document.docNumber) {
        text += u' ' + q(*document.docNumber);
    }
    text += QString::fromStdString(Interface::separator()) + model.categoryName(document);
    return text;
}

std::optional<QString> reasonLine(const ReviewItem& item) {
    if (item.document.status != DocumentRecord::Status::needsReview ||
        item.document.kind == DocumentRecord::Kind::unknown) {
        return std::nullopt;
    }
    // The order of the reasons decides: KIND_UNSURE followed by another gives the second,
    // KIND_UNSURE alone gives no line.
    for (const auto& reason : item.reasons) {
        if (reason.code != "KIND_UNSURE") {
            return q(reason.text);
        }
    }
    return std::nullopt;
}

int uncertainFields(const ReviewItem& item) {
    int count = 0;
    for (const auto& [field, value] : item.confidence) {
        if (value < 0.9) {
            ++count;
        }
    }
    return count;
}

QString receivedBadge(const ReviewItem& item) {
    if (item.originCount < 2) {
        return {};
    }
    return q(L("×%lld", {static_cast<long long>(item.originCount)}));
}

QString receivedHelp(const ReviewItem& item) {
    return q(L("Received %lld times", {static_cast<long long>(item.originCount)}));
}

QString notesBadge(const AppModel& model, const ReviewItem& item) {
    const auto found = model.business().openNotes().find(QString::fromStdString(item.id()));
    if (found == model.business().openNotes().end()) {
        return {};
    }
    return q(L("%lld notes", {static_cast<long long>(found->second)}));
}

QString notesHelp(const AppModel& model) {
    return model.profile().isAccountant() ? q(L("A note from the owner"))
                                          : q(L("A note from your accountant"));
}

Lines rightLines(const ReviewItem& item) {
    const std::string day = Format::shortDate(item.document.docDate);
    // `converted` decides the layout, and convertedAmount, when present, supplies the text. The
    // converted amount takes the second line, so the date moves down to share the third with the
    // origin.
    if (item.converted) {
        return {q("≈ " + item.convertedAmount.value_or(*item.converted)),
                q(day + Interface::separator() + item.originShort)};
    }
    return {q(day), q(item.originShort)};
}

QString spokenLabel(const ReviewItem& item, const QString& localeName) {
    const DocumentRecord& document = item.document;
    QStringList parts;
    parts << q(item.vendor);
    // Lower case follows the locale's own rules, as Turkish has a dotless i; the vendor's name
    // keeps its case.
    parts << QLocale(localeName).toLower(q(Format::kind(document.kind)));
    if (const auto day = Spoken::date(document.docDate, localeName.toStdString())) {
        parts << q(*day);
    }
    // Asking for the document's own amount keeps the "—" and a total still in doubt out of the
    // sentence.
    if (hasAmount(document)) {
        parts << amountText(document);
    }
    if (item.convertedAmount) {
        parts << q(L("about %@", {*item.convertedAmount}));
    }
    if (document.status == DocumentRecord::Status::needsReview) {
        parts << q(L("needs review"));
    }
    if (const int uncertain = uncertainFields(item); uncertain > 0) {
        parts << q(L("%lld fields uncertain", {uncertain}));
    }
    return parts.join(q(L(", ")));
}

} // namespace rz::DocumentRowTexts
