// Leptonica's in-memory picture writer as Tesseract uses it for the lines it
// recognises.
//
// Tesseract hands every text line to its network as a line record that holds
// the line's picture encoded, written as a PNG and decoded again a moment
// later (the same records serve its training tools). Leptonica writes PNGs at
// zlib's default level: deflating pictures that live for milliseconds took a
// sixth of the processor time of recognising a till receipt, and even a PNG
// stored without compression pays for its checksums and row filters both
// ways. An uncompressed TIFF holds the same picture exactly (its pixels at
// every depth, its colour map or none, its samples a pixel and its
// resolution) and is written and read at about the cost of a copy;
// Leptonica's reader tells the formats apart by their first bytes.
//
// The module defines Leptonica's `pixWriteMem` itself, and exports it: the
// libraries the module loads find the module's definition before Leptonica's
// own, and every call is handed on to Leptonica's. (A program that links
// Leptonica itself has Leptonica's found first, and its lines are written as
// before.) A PNG asked for without a compression level of its own is written
// as an uncompressed TIFF; any other call, and any picture that states its
// level, is written as Leptonica would.

#include <cstddef>
#include <dlfcn.h>
#include <leptonica/allheaders.h>

namespace {

using Writer = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);

Writer leptonicaWriter() {
    static const auto next = reinterpret_cast<Writer>(dlsym(RTLD_NEXT, "pixWriteMem"));
    return next;
}

} // namespace

extern "C" __attribute__((visibility("default"))) l_ok pixWriteMem(l_uint8** data, size_t* size,
                                                                   PIX* pix, l_int32 format) {
    const Writer next = leptonicaWriter();
    if (next == nullptr) {
        return 1;
    }
    if (format != IFF_PNG || pix == nullptr || pix->special != 0 || pixGetData(pix) == nullptr) {
        return next(data, size, pix, format);
    }
    return next(data, size, pix, IFF_TIFF);
}
