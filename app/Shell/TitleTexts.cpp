/*
 * Builds the title bar's texts as localized strings. The wording is decided by functions that take
 * plain values and keep no state; the overloads on AppModel gather those values and hand them
 * over. Title and sub-line both resolve the selected period through selectedTitlePeriod, so an id
 * that no period has counts as no selection in either. The lists from sentPeriodLabels and
 * savedPeriodLabels fit the two label parameters of sentLine, which turns to the saved ones only
 * when none was sent.
 */
#include "Shell/TitleTexts.h"

#include "Documents/DocumentsFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Ledger/LedgerFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/RailKinds.h"

#include <QStringList>
#include <algorithm>

namespace rz {

namespace {

QString titleText(const std::string& text) {
    return QString::fromStdString(text);
}

// The library's title for one kind, as the documents rail names its kinds;
// kinds the rail does not list are plain documents.
QString libraryKindTitle(DocumentRecord::Kind kind) {
    return titleText(railKindTitle(kind).value_or(L("Documents")));
}

} // namespace

std::optional<PeriodRecord> selectedTitlePeriod(const std::vector<PeriodRecord>& periods,
                                                const QString& selectedPeriodID) {
    // An empty id means no selection; returning here keeps it from matching a period whose own id
    // is empty.
    if (selectedPeriodID.isEmpty()) {
        return std::nullopt;
    }
    const std::string id = selectedPeriodID.toStdString();
    const auto found = std::find_if(periods.begin(), periods.end(),
                                    [&](const PeriodRecord& period) { return period.id == id; });
    if (found == periods.end()) {
        return std::nullopt;
    }
    // A copy, so the result stays valid even when the caller passed a temporary vector.
    return *found;
}

QString placeTitle(const TitlePlace& place) {
    switch (place.section.value_or(Section::review)) {
    case Section::review:
        return titleText(L("Needs review"));
    case Section::library:
        // A chosen kind wins over the search text: with both set, the title names the kind.
        if (place.libraryKind) {
            return libraryKindTitle(*place.libraryKind);
        }
        return titleText(place.search.isEmpty() ? L("All documents") : L("Search"));
    case Section::ledger:
        // No other case uses the label, so callers may fill it in whatever the section is.
        if (place.periodLabel) {
            return titleText(L("Ledger · %@", {place.periodLabel->toStdString()},
                               "Title bar; %@ is the selected period's name"));
        }
        return titleText(L("Ledger"));
    case Section::statistics:
        return titleText(L("Statistics"));
    case Section::handOver:
        return titleText(L("Hand to accountant"));
    case Section::sources:
        return titleText(L("Sources"));
    case Section::invoices:
        return titleText(L("Issued invoices"));
    case Section::payouts:
        return titleText(L("Payouts"));
    case Section::sign:
        return titleText(L("Sign"));
    }
    // Reached only by a value outside the enumerators above. With no default case, the compiler
    // can warn when a new section has no title.
    return {};
}

std::optional<QString> placeSubline(const std::optional<Section>& section,
                                    const std::optional<PeriodRecord>& period,
                                    std::int64_t approvedEntries, std::int64_t awaitingReview) {
    // An empty section compares unequal to the ledger, so it is turned away here too. Past this
    // point the period can be dereferenced.
    if (section != Section::ledger || !period) {
        return std::nullopt;
    }
    // The %lld placeholders take long long, while std::int64_t is plain long on some platforms;
    // hence this conversion and the cast below.
    const long long entries = approvedEntries;
    if (period->status == PeriodRecord::Status::closed) {
        return titleText(L("Closed · %lld entries", {entries}));
    }
    const QString open = titleText(L("Open · %lld entries", {entries}));
    // With 12 entries and 3 awaiting, both phrases are joined by the separator; with 0 awaiting,
    // "Open · 12 entries" stands alone.
    if (awaitingReview > 0) {
        // Each count takes its own plural form.
        return open + QString::fromStdString(Interface::separator()) +
               titleText(L("%lld awaiting review", {static_cast<long long>(awaitingReview)},
                           "Ledger sub-line of an open period, after its entries: the "
                           "documents dated in it that wait for review"));
    }
    return open;
}

std::optional<QString> accountantLine(const Profile& profile) {
    if (!profile.isAccountant()) {
        return std::nullopt;
    }
    // A profile without a name gives an empty string, and the line then ends after its separator.
    const QString name = QString::fromStdString(profile.name().value_or(std::string()));
    // Skipping empty parts keeps a leading or doubled space from giving an empty first word. Only
    // the space character splits, so a hyphenated name stays whole.
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? name : words.first();
    return titleText(L("Accountant · %@", {first.toStdString()},
                       "Under the title: the store is opened as the accountant named %@"));
}

std::optional<QString> wordmarkAccountantLine(const Profile& profile) {
    const std::optional<QString> line = accountantLine(profile);
    if (!line) {
        return std::nullopt;
    }
    // Raised after the line is composed, so the name is in capitals along with the localized word.
    return line->toUpper();
}

QString signingTitle(const QString& signingDocumentID, const std::vector<ReviewItem>& library,
                     const std::vector<ReviewItem>& review) {
    const QString back = titleText(L("Back"));
    if (signingDocumentID.isEmpty()) {
        return back;
    }
    const std::string id = signingDocumentID.toStdString();
    const ReviewItem* found = nullptr;
    // Pointers avoid copying the lists. The library is searched first, so an id found in both
    // takes its vendor and number from there.
    for (const auto* list : {&library, &review}) {
        const auto item = std::find_if(list->begin(), list->end(),
                                       [&](const ReviewItem& entry) { return entry.id() == id; });
        if (item != list->end()) {
            found = &*item;
            break;
        }
    }
    if (!found) {
        return back;
    }
    QString title = QString::fromStdString(Format::shortVendor(found->vendor));
    // Without a document number the title is the vendor alone, with no trailing separator.
    if (found->document.docNumber) {
        title += QString::fromStdString(Interface::separator()) +
                 QString::fromStdString(*found->document.docNumber);
    }
    return title;
}

QString sentLine(const std::vector<QString>& sentPeriodLabels, Skin skin,
                 const std::vector<QString>& savedPeriodLabels) {
    // Caps the list itself, so callers may pass any number of labels: of five, the first three are
    // named and the rest dropped without a mark.
    const auto firstThree = [](const std::vector<QString>& labels) {
        QStringList named;
        for (std::size_t index = 0; index < labels.size() && index < 3; ++index) {
            named.push_back(labels[index]);
        }
        return named.join(QString::fromStdString(Interface::separator())).toStdString();
    };
    QString line;
    // Saved periods are looked at only when nothing was sent, so one line doesn't mix the two.
    if (!sentPeriodLabels.empty()) {
        line = titleText(L("Sent before: %@", {firstThree(sentPeriodLabels)},
                           "Title bar of the hand-over; %@ lists periods already sent"));
    } else if (!savedPeriodLabels.empty()) {
        // A bundle only saved to a folder was never sent: say so.
        line = titleText(L("No bundles sent yet · saved: %@", {firstThree(savedPeriodLabels)},
                           "Title bar of the hand-over; %@ lists periods whose bundles were "
                           "saved but never sent"));
    } else {
        line = titleText(L("No bundles sent yet"));
    }
    return skin == Skin::paper ? line.toUpper() : line;
}

QString placeTitle(AppModel& model) {
    const std::optional<PeriodRecord> period =
        selectedTitlePeriod(model.periods(), model.selectedPeriodID());
    // A braced initializer with named fields can only become a TitlePlace, so this calls the
    // overload above and not itself. Wrapping the label in an optional lets the conditional pair
    // it with nullopt.
    return placeTitle({.section = model.section(),
                       .libraryKind = model.documents().libraryKind(),
                       .search = model.documents().search(),
                       .periodLabel = period ? std::optional(model.label(*period)) : std::nullopt});
}

std::optional<QString> placeSubline(AppModel& model) {
    // Tested here as well as in the overload above, so that the ledger's entries are not fetched
    // for other sections.
    if (model.section() != Section::ledger) {
        return std::nullopt;
    }
    const std::optional<PeriodRecord> period =
        selectedTitlePeriod(model.periods(), model.selectedPeriodID());
    if (!period) {
        return std::nullopt;
    }
    const std::vector<DocumentRecord> entries = model.ledger().entries(model.selectedPeriodID());
    const auto approved = std::count_if(entries.begin(), entries.end(), [](const auto& document) {
        return document.status == DocumentRecord::Status::approved;
    });
    // The period's own documents, as its totals strip counts them: the
    // whole queue would stand beside every month alike.
    return placeSubline(model.section(), period, approved,
                        model.ledger().awaitingReviewIn(*period));
}

namespace {

// The first three periods, in the model's order, one of whose bundles was
// sent (`sent`), or that have bundles and none of them sent.
std::vector<QString> bundlePeriodLabels(AppModel& model, bool sent) {
    std::vector<QString> labels;
    for (const PeriodRecord& period : model.periods()) {
        if (labels.size() == 3) {
            break;
        }
        const std::vector<BundleRecord> bundles =
            model.handOver().bundles(QString::fromStdString(period.id));
        // A period without bundles belongs in neither list; without this skip, any_of would give
        // false and it would pass for saved but not sent.
        if (bundles.empty()) {
            continue;
        }
        const bool anySent = std::any_of(bundles.begin(), bundles.end(), [](const BundleRecord& b) {
            return b.sentAt.has_value();
        });
        // One sent bundle is enough. A period with two bundles, one of them with sentAt, is listed
        // for `sent` true and not for false, so the same data never puts a period in both lists.
        if (anySent == sent) {
            labels.push_back(model.label(period));
        }
    }
    return labels;
}

} // namespace

std::vector<QString> sentPeriodLabels(AppModel& model) {
    return bundlePeriodLabels(model, true);
}

std::vector<QString> savedPeriodLabels(AppModel& model) {
    return bundlePeriodLabels(model, false);
}

} // namespace rz
