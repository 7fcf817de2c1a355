/*
 * Turns an Instant into the text that DatabaseTimestamp::argumentText gives it.
 */
#include "store/DatabaseValue.h"

#include "store/DatabaseTimestamp.h"

namespace rz {

DatabaseValue::DatabaseValue(Instant instant) : value_(DatabaseTimestamp::argumentText(instant)) {}

} // namespace rz
