#pragma once

#include "notify/NotificationResponses.h"

#include <QString>
#include <vector>

namespace rz {

// The settings a person can find by typing in the settings window: one entry
// per setting row, with the row's label as the row shows it and extra search
// words. Found rows are brought into view by their label, so an entry's
// label must be its row's label in that group's pane.
namespace SettingsIndex {

struct Entry {
    SettingsGroup group;
    // In the interface language.
    QString label;
    // English search words, never translated.
    QString words;
    bool operator==(const Entry&) const = default;
};

// Every entry, in result order, its labels looked up in the interface
// language at the time of the call.
std::vector<Entry> all();

// The entries of `groups` that match the query, in result order: the query
// folded like document search and split at blanks; an entry matches when
// every word begins one of the letter-and-digit runs of its label, group
// title and words (folded the same way). No words, no entries.
std::vector<Entry> matches(const QString& query, const std::vector<SettingsGroup>& groups);

} // namespace SettingsIndex
} // namespace rz
