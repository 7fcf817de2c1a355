import QtQuick
import Rizozazez

// The sidebar's Periods group over the filter groups that hold it (`host`):
// the short list of periods, or the period tree on the ledger.
SidebarGroup {
    id: group

    required property Column host

    width: host.width
    title: Texts.l("Periods")
    expanded: visible && host.isExpanded("periods", host.live || host.onLedger)
    onExpandRequested: (value) => host.setExpanded("periods", value)

    PeriodTree {
        width: group.host.width
        rows: group.host.periodRows
        onLedger: group.host.onLedger
    }
}
