#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/LocalDate.h"
#include "look/Skin.h"
#include "model/ModelTypes.h"
#include "records/PeriodRecord.h"
#endif

#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rz {

class AppModel;

// The pieces the main window's title bar can show beside its title block.
// Those before the flexible space stand at the leading end, the others at
// the trailing end, always in this order.
enum class TitleBarElement {
    // leading
    search,
    back,
    signingBack,
    sortControl,
    handOverSpan,
    // trailing
    closePeriod,
    sync,
    addSource,
    spanControl,
    addDocument,
    recordInvoice,
    handOver,
    sentLine,
    signingCaption,
};

// The name QML knows an element by ("search", "closePeriod", …).
QString titleBarElementName(TitleBarElement element);

// Which pieces the bar shows for a section in a skin. No section reads as
// the review queue. `accountant`: the store is opened as the accountant,
// who has no sync, no sources to add and no hand-over there.
// `closeShown`: the ledger has a period the user may close.
struct TitleBarLayout {
    std::vector<TitleBarElement> leading;
    std::vector<TitleBarElement> trailing;
    // The spacing of the trailing pieces: the bar's own spacing where they
    // stand loose in the row (statistics), the tighter group spacing elsewhere.
    bool trailingGrouped = true;
};
TitleBarLayout titleBarLayout(Skin skin, const std::optional<Section>& section, bool accountant,
                              bool closeShown);

// The bar's fixed measures in a skin, in points.
struct TitleBarFrame {
    double height = 0;
    double margin = 0;
    double spacing = 0;
    double groupSpacing = 0;
    // The clear strip before the title block, over the sidebar's width in
    // the glass skin; none in the paper skin, which has no sidebar.
    double leadingStrip = 0;
    // The wordmark's frame in the paper skin; the glass title sizes itself.
    double titleBlockWidth = 0;
};
TitleBarFrame titleBarFrame(Skin skin);

// The ledger's close-period button for the selected period.
struct ClosePeriodButton {
    QString periodID;
    // "Close April…": the month the period starts in, whatever its kind.
    QString title;
    // Only once the period's last day is behind `today`.
    bool enabled = false;
    QString help;
};
// None when nothing is selected, the selected id names no period, or that
// period is closed already. `label` names a period as the model does.
std::optional<ClosePeriodButton>
closePeriodButton(const std::vector<PeriodRecord>& periods, const QString& selectedPeriodID,
                  const LocalDate& today, const std::function<QString(const PeriodRecord&)>& label);

// The sources' sync button: "Syncing…" and disabled while any mailbox syncs.
// `canSync` is false while the program has no sync operation to call.
struct SyncButton {
    QString title;
    bool enabled = false;
};
SyncButton syncButton(const std::map<QString, QString>& mailProgress, bool canSync);

// "Add statement" on payouts, "Add document" everywhere else.
QString addDocumentTitle(const std::optional<Section>& section);
// The kind of the add-source menu's label: secondary on glass, primary on paper.
QString addSourceKind(Skin skin);
// "Signing · the original stays as received", in capitals on paper.
QString signingCaption(Skin skin);

// The options of the ledger's sort and the statistics span, as the kit's
// segmented control takes them: [{value, label}] in display order, the
// value being the enum's number.
QVariantList ledgerSortOptions();
QVariantList statisticsSpanOptions();

} // namespace rz
