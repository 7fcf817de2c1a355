#pragma once

#include <cairo.h>
#include <string>

namespace rz::testing {

// A cairo write function that appends what cairo writes to the std::string
// passed as its closure.
inline cairo_status_t appendCairoBytes(void* closure, const unsigned char* data,
                                       unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace rz::testing
