/*
 * Works out what the title bar holds from plain values: which pieces stand at each end, the bar's
 * measures, and the texts and enabling of its buttons. No function here keeps state of its own or
 * reads the model, so a caller passes in the skin, section, periods and day, and calls again when
 * one of them changes. The functions meet in the caller: whether closePeriodButton yields a button
 * is what titleBarLayout takes as closeShown. Shown texts go through L, while element names and
 * kinds are fixed keys that QML compares, so they stay untranslated.
 */
#include "Shell/TitleBarControls.h"

#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

// fromStdString reads UTF-8, so characters such as "…" and "·" come through whole.
QString titleBarText(const std::string& text) {
    return QString::fromStdString(text);
}

// One entry of a segmented control. The value is the number that TitleBarPresenter's ledgerSort
// and statisticsSpan give and their setters take back.
QVariantMap titleBarOption(int value, const std::string& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), titleBarText(label)}};
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an element is added.
QString titleBarElementName(TitleBarElement element) {
    switch (element) {
    case TitleBarElement::search:
        return QStringLiteral("search");
    case TitleBarElement::back:
        return QStringLiteral("back");
    case TitleBarElement::signingBack:
        return QStringLiteral("signingBack");
    case TitleBarElement::sortControl:
        return QStringLiteral("sortControl");
    case TitleBarElement::handOverSpan:
        return QStringLiteral("handOverSpan");
    case TitleBarElement::closePeriod:
        return QStringLiteral("closePeriod");
    case TitleBarElement::sync:
        return QStringLiteral("sync");
    case TitleBarElement::addSource:
        return QStringLiteral("addSource");
    case TitleBarElement::spanControl:
        return QStringLiteral("spanControl");
    case TitleBarElement::addDocument:
        return QStringLiteral("addDocument");
    case TitleBarElement::recordInvoice:
        return QStringLiteral("recordInvoice");
    case TitleBarElement::handOver:
        return QStringLiteral("handOver");
    case TitleBarElement::sentLine:
        return QStringLiteral("sentLine");
    case TitleBarElement::signingCaption:
        return QStringLiteral("signingCaption");
    }
    // Reached only for a number that is none of the enumerators; the name is then a null string.
    return {};
}

// The order within each vector is the order on screen, so the order of the push_back calls
// matters: a ledger with a period to close gives closePeriod, then handOver.
TitleBarLayout titleBarLayout(Skin skin, const std::optional<Section>& section, bool accountant,
                              bool closeShown) {
    using E = TitleBarElement;
    const bool glass = skin == Skin::glass;
    TitleBarLayout layout;
    switch (section.value_or(Section::review)) {
    case Section::review:
    case Section::library:
        layout.leading = {E::search};
        layout.trailing = {E::addDocument, E::handOver};
        break;
    case Section::ledger:
        layout.leading = {E::back};
        if (glass) {
            layout.leading.push_back(E::sortControl);
        }
        if (closeShown) {
            layout.trailing.push_back(E::closePeriod);
        }
        layout.trailing.push_back(E::handOver);
        break;
    case Section::statistics:
        layout.leading = {E::back};
        if (glass) {
            layout.trailing.push_back(E::spanControl);
        }
        layout.trailing.push_back(E::handOver);
        layout.trailingGrouped = false;
        break;
    case Section::handOver:
        layout.leading = {E::back};
        if (glass) {
            layout.leading.push_back(E::handOverSpan);
        }
        layout.trailing = {E::sentLine};
        break;
    case Section::sources:
        layout.leading = {E::back};
        // For the accountant the trailing end stays empty in either skin.
        if (!accountant) {
            layout.trailing = {E::sync, E::addSource};
            if (glass) {
                layout.trailing.push_back(E::handOver);
            }
        }
        break;
    case Section::invoices:
    case Section::payouts:
        layout.leading = {E::back};
        layout.trailing = {E::addDocument, E::recordInvoice};
        break;
    case Section::sign:
        if (!glass) {
            layout.leading = {E::signingBack};
        }
        layout.trailing = {E::signingCaption};
        break;
    }
    // The paper skin's back control exists only there.
    if (glass) {
        // Taken out once here so that the cases above can list it for both skins: the glass
        // ledger's {back, sortControl} becomes {sortControl}. signingBack is an element of its own
        // and is not touched by this.
        std::erase(layout.leading, E::back);
    }
    return layout;
}

TitleBarFrame titleBarFrame(Skin skin) {
    if (skin == Skin::glass) {
        // Designated initializers have to follow the order in which TitleBarFrame declares its
        // fields.
        return {.height = 54,
                .margin = 16,
                .spacing = 14,
                .groupSpacing = 8,
                .leadingStrip = 198,
                .titleBlockWidth = 0};
    }
    return {.height = 56,
            .margin = 18,
            .spacing = 20,
            .groupSpacing = 18,
            // The window keeps the desktop's own title bar and buttons, so
            // the wordmark needs no clearance for buttons drawn in the bar.
            .leadingStrip = 0,
            .titleBlockWidth = 170};
}

// Two outcomes keep the user from closing: no button at all when there is nothing to close, and a
// disabled button with a reason in its help when the period is still running.
std::optional<ClosePeriodButton>
closePeriodButton(const std::vector<PeriodRecord>& periods, const QString& selectedPeriodID,
                  const LocalDate& today,
                  const std::function<QString(const PeriodRecord&)>& label) {
    if (selectedPeriodID.isEmpty()) {
        return std::nullopt;
    }
    const std::string id = selectedPeriodID.toStdString();
    const auto found = std::find_if(periods.begin(), periods.end(),
                                    [&](const PeriodRecord& period) { return period.id == id; });
    // The end test comes first, because found may be dereferenced only when the id was matched.
    if (found == periods.end() || found->status == PeriodRecord::Status::closed) {
        return std::nullopt;
    }
    ClosePeriodButton button;
    button.periodID = selectedPeriodID;
    button.title = titleBarText(
        L("Close %@…", {Format::monthName(found->startDate.month())},
          "Title-bar button that closes the selected ledger period; %@ is its first month"));
    // Strictly before today: a period ending on 30 April is still disabled that day and enabled
    // from 1 May.
    button.enabled = found->endDate < today;
    // The second text starts with a space because it is joined straight onto the period's label; a
    // translation has to keep whatever separates the two.
    button.help =
        button.enabled
            ? titleBarText(L("Freeze this period's numbers and amounts."))
            : label(*found) + titleBarText(L(" hasn't ended yet.", {}, "Follows a period's name"));
    return button;
}

// One entry in the map counts as syncing, whatever its text says, so the button stays disabled
// until the map is empty again.
SyncButton syncButton(const AppModel::TextMap& mailProgress, bool canSync) {
    const bool syncing = !mailProgress.empty();
    return {.title = titleBarText(syncing ? L("Syncing…") : L("Sync now")),
            .enabled = canSync && !syncing};
}

// An empty optional compares unequal to payouts, so no section gives "Add document".
QString addDocumentTitle(const std::optional<Section>& section) {
    return titleBarText(section == Section::payouts ? L("Add statement") : L("Add document"));
}

QString addSourceKind(Skin skin) {
    return skin == Skin::glass ? QStringLiteral("secondary") : QStringLiteral("primary");
}

// Capitals are made after the translation, so one text serves both skins.
QString signingCaption(Skin skin) {
    const QString caption = titleBarText(L("Signing · the original stays as received"));
    return skin == Skin::paper ? caption.toUpper() : caption;
}

// The list order sets only the display; the numbers come from the enum.
// TitleBarPresenter::setLedgerSort ignores numbers above category, so an option beyond it could
// not be chosen.
QVariantList ledgerSortOptions() {
    return {titleBarOption(static_cast<int>(LedgerSort::number), L("By Number")),
            titleBarOption(static_cast<int>(LedgerSort::date), L("By Date")),
            titleBarOption(static_cast<int>(LedgerSort::category), L("By Category"))};
}

// Here all is the highest number that TitleBarPresenter::setStatisticsSpan accepts.
QVariantList statisticsSpanOptions() {
    return {titleBarOption(static_cast<int>(StatisticsSpan::last12), L("Last 12 Months")),
            titleBarOption(static_cast<int>(StatisticsSpan::thisYear), L("This Year")),
            titleBarOption(static_cast<int>(StatisticsSpan::lastYear), L("Last Year")),
            titleBarOption(static_cast<int>(StatisticsSpan::all), L("All Time"))};
}

} // namespace rz
