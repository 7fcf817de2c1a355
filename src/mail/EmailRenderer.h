#pragma once

#include "mail/RenderableEmail.h"

#include <cstdint>
#include <vector>

namespace rz {

// What turns an e-mail into a PDF document. Callers hold one as an optional
// dependency; the application gives them the web renderer.
class EmailRenderer {
public:
    virtual ~EmailRenderer() = default;

    // The bytes of a PDF showing the e-mail. Synchronous: the calling thread
    // waits until the document is made or the render fails, so callers run it
    // on a worker thread. Throws EmailRenderError.
    virtual std::vector<std::uint8_t> render(const RenderableEmail& email) const = 0;
};

} // namespace rz
