/*
 * Picks the sentence by the failure's dynamic type: a preset, kit or preset validation failure
 * gives its own description, and every other exception falls through to errorText, so a caller may
 * catch by the base class.
 */
#include "model/HandOverErrorText.h"

#include "export/AccountantKit.h"
#include "export/ExportPreset.h"
#include "export/NamedPresets.h"
#include "model/ErrorText.h"

namespace rz {

QString handOverErrorText(const std::exception& error) {
    if (const auto* preset = dynamic_cast<const ExportPresets::Failure*>(&error)) {
        return QString::fromStdString(preset->description());
    }
    if (const auto* kit = dynamic_cast<const AccountantKit::Failure*>(&error)) {
        return QString::fromStdString(kit->description());
    }
    if (const auto* format = dynamic_cast<const ExportPresetValidationError*>(&error)) {
        return QString::fromStdString(format->description());
    }
    return errorText(error);
}

} // namespace rz
