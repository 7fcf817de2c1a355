// The paper's geometry, and the printed slices drawn onto it.
#include "core/Localized.h"
#include "mail/EmailRenderError.h"
#include "mailrender/PageComposer.h"
#include "mailrender/WebEmailRenderer.h"

namespace rz {

WebEmailRenderer::Page WebEmailRenderer::page(RenderableEmail::Paper paper) {
    if (paper == RenderableEmail::Paper::letter) {
        // In points. Less both margins, Letter leaves 556 by 736, so a view 680 wide prints in
        // slices about 900 high.
        return {612, 792, 28};
    }
    return {595.28, 841.89, 28};
}

std::vector<std::uint8_t> WebEmailRenderer::compose(std::span<const std::uint8_t> printed,
                                                    const Page& page) {
    std::vector<std::uint8_t> composed;
    // The span goes over as pointer and size, and Page as a PaperBox, because the composer's
    // header keeps to C++17, which has no std::span.
    switch (composePages(printed.data(), printed.size(), {page.width, page.height, page.margin},
                         composed)) {
    case ComposeOutcome::composed:
        return composed;
    case ComposeOutcome::noPage:
        break;
    case ComposeOutcome::failed:
        throw EmailRenderError::loadFailed(L("no PDF context"));
    }
    // Only noPage gets here; the other outcomes have returned or thrown.
    throw EmailRenderError::empty();
}

} // namespace rz
