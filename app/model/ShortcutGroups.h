#pragma once

#include <string>
#include <vector>

namespace rz {

// One line of the keyboard-shortcuts sheet: the key caps as this computer
// writes them (never translated) and what they do, in the interface language.
struct ShortcutRow {
    std::string keys;
    std::string action;
};

struct ShortcutGroup {
    std::string title;
    std::vector<ShortcutRow> rows;
};

// The sheet's four groups in order: reviewing, going places, adding,
// anywhere. The sheet shows the first and third in its first column and the
// second and fourth in its second. Looked up anew on every call, so a new
// interface language shows at once.
std::vector<ShortcutGroup> shortcutGroups();

} // namespace rz
