#include "model/ShortcutGroups.h"

#include "core/Localized.h"

namespace rz {

std::vector<ShortcutGroup> shortcutGroups() {
    // Key caps in the forms this desktop prints them: Ctrl for the command
    // key, Shift and Enter spelled out.
    return {
        {L("Reviewing"),
         {{"A  Ctrl+Enter", L("Approve, then the next document")},
          {"E", L("Edit the fields")},
          {"R", L("Reject, with a reason")},
          {"N", L("Not a document")},
          {"D", L("Compare with its possible duplicate")},
          {"J / K  ↓ / ↑", L("Next / previous document")},
          {"C", L("Choose the category")},
          {"V", L("Choose the VAT treatment")},
          {"Space", L("The page, full size")},
          {"P", L("Show or hide the page")},
          {"Ctrl+Shift+A", L("Approve the selected documents")}}},
        {L("Going places"),
         {{"Ctrl+1", L("Needs review")},
          {"Ctrl+2", L("All documents")},
          {"Ctrl+3", L("Ledger")},
          {"Ctrl+4", L("Sources")},
          {"Ctrl+5", L("Hand to accountant")},
          {"Ctrl+K", L("Search")},
          {"Ctrl+,", L("Settings")}}},
        {L("Adding"),
         {{"Ctrl+O", L("Add a document")},
          {"Ctrl+N", L("Record an issued invoice")},
          {"Ctrl+Shift+E", L("Email this document")},
          {"Ctrl+Shift+O", L("Open another store")}}},
        {L("Anywhere"),
         {{"Ctrl+/", L("This list")},
          {"Ctrl+Z", L("Undo")},
          // Desktops keep Super+L and Ctrl+Alt+L for locking the screen.
          {"Ctrl+Shift+L", L("Lock Rizozazez Zudur")},
          {"Esc", L("Close a sheet or leave a field")}}},
    };
}

} // namespace rz
