#pragma once

#include <QString>
#include <exception>

namespace rz {

// The sentence for a failure of presets, kits, exports and previews: the
// export formats' own descriptions first, then what any failure says.
QString handOverErrorText(const std::exception& error);

} // namespace rz
