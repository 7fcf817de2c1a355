#pragma once

namespace rz {

// Registers the C++ types the documents screen's QML reaches (modules
// "Rizozazez.Documents" and "Rizozazez.Detail"). Call it once, after
// registerShellQmlTypes(), before the first QML engine loads a file. Each
// part of the screen registers its own types in one of the functions below.
void registerDocumentsTypes();

// The screen's frame, its rail and the detail pane's stand-in.
void registerFrameTypes();
// The document list, its rows and its sections.
void registerListTypes();
// The compare and rejected-match sheets and the original's preview.
void registerSheetTypes();
// The detail pane's page column: the page preview, its boxes and find.
void registerDetailPageTypes();
// The detail pane's fields column: header, field rows and grid, pickers.
void registerDetailFieldTypes();
// The fields column's further sections: line items, the checks chip, signed
// copies, the related line and the source e-mail popover.
void registerDetailExtraTypes();
// The actions bar, its keys and the document links row.
void registerDetailActionTypes();

} // namespace rz
