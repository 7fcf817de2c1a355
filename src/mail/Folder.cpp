/*
 * Judges a folder by its attributes, ignoring case: whether it can be opened and which special use
 * it has.
 */
#include "mail/Folder.h"

#include "mail/MailText.h"

namespace rz {

bool Folder::selectable() const {
    for (const std::string& attribute : attributes) {
        const std::string lower = MailText::lower(attribute);
        if (lower == "\\noselect" || lower == "\\nonexistent") {
            return false;
        }
    }
    return true;
}

std::optional<std::string> Folder::specialUse() const {
    static constexpr std::string_view uses[] = {"\\all",  "\\archive", "\\drafts", "\\flagged",
                                                "\\junk", "\\sent",    "\\trash"};
    // The attributes set the order, not the table: \Trash listed before \Sent gives \trash.
    for (const std::string& attribute : attributes) {
        const std::string lower = MailText::lower(attribute);
        for (const std::string_view use : uses) {
            if (lower == use) {
                return lower;
            }
        }
    }
    return std::nullopt;
}

} // namespace rz
