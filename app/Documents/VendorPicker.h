#pragma once

#include "records/VendorRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The vendor menu of the detail pane and its field for a new vendor's name.
namespace rz::vendor_picker {

// The business's vendors by name, as the interface language sorts words,
// case ignored; vendors whose names compare equal keep the order of their
// ids.
std::vector<VendorRecord> vendorChoices(const std::map<std::string, VendorRecord>& vendors);

// The name to send for what was typed in the new-vendor field: the text as
// typed, or none when only spaces and tabs are left after trimming.
std::optional<std::string> submittedName(const std::string& typed);

} // namespace rz::vendor_picker
