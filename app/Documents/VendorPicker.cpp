#include "Documents/VendorPicker.h"

#include "core/Localized.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>

namespace rz::vendor_picker {

std::vector<VendorRecord> vendorChoices(const std::map<std::string, VendorRecord>& vendors) {
    std::vector<VendorRecord> choices;
    choices.reserve(vendors.size());
    // The map is ordered by id, which settles names that compare equal.
    for (const auto& [id, vendor] : vendors) {
        choices.push_back(vendor);
    }
    QCollator collator{QLocale(QString::fromStdString(Interface::locale()))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(choices.begin(), choices.end(),
                     [&](const VendorRecord& a, const VendorRecord& b) {
                         return collator.compare(QString::fromStdString(a.name),
                                                 QString::fromStdString(b.name)) < 0;
                     });
    return choices;
}

std::optional<std::string> submittedName(const std::string& typed) {
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        return std::nullopt;
    }
    return typed;
}

} // namespace rz::vendor_picker
