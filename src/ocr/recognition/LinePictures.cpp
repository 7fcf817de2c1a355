// Leptonica's in-memory picture writer as Tesseract uses it for the lines it
// recognises.
//
// Tesseract hands every text line to its network as a line record that holds
// the line's picture encoded, written as a PNG and decoded again a moment
// later (the same records serve its training tools). Leptonica writes PNGs at
// zlib's default level: deflating pictures that live for milliseconds took a
// sixth of the processor time of recognising a till receipt, and even a PNG
// stored without compression still pays for its checksums and row filters
// both ways. An uncompressed BMP holds the same pixels and resolution and is
// written and read at the cost of a copy; Leptonica's reader tells the two
// formats apart by their first bytes.
//
// The module defines Leptonica's `pixWriteMem` itself, and exports it: the
// libraries the module loads find the module's definition before Leptonica's
// own, and every call is handed on to Leptonica's. (A program that links
// Leptonica itself has Leptonica's found first, and its lines are written as
// before.) A PNG asked for without a compression level of its own is written
// as a BMP when a BMP holds the picture exactly, else as a PNG stored; any
// other call, and any picture that states its level, is written as Leptonica
// would.

#include <cstddef>
#include <dlfcn.h>
#include <leptonica/allheaders.h>

namespace {

using Writer = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);

Writer leptonicaWriter() {
    static const auto next = reinterpret_cast<Writer>(dlsym(RTLD_NEXT, "pixWriteMem"));
    return next;
}

// Colour pictures without alpha, which Leptonica's BMP writer keeps as
// 24-bit rows: what Tesseract cuts from a colour page. A grey or bilevel
// picture is left to the PNG, since its BMP comes back with a colour map it
// did not have; so is one with a colour map or an alpha channel.
bool heldExactlyByBmp(PIX* pix) {
    return pixGetColormap(pix) == nullptr && pixGetDepth(pix) == 32 && pixGetSpp(pix) == 3;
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
    if (heldExactlyByBmp(pix)) {
        return next(data, size, pix, IFF_BMP);
    }
    // A header over the caller's pixels carries the level, so that the
    // caller's picture, which another thread may be writing too, is left as
    // it is.
    PIX* stored = pixCreateHeader(pixGetWidth(pix), pixGetHeight(pix), pixGetDepth(pix));
    if (stored == nullptr) {
        return next(data, size, pix, format);
    }
    pixSetWpl(stored, pixGetWpl(pix));
    pixCopySpp(stored, pix);
    pixCopyResolution(stored, pix);
    pixCopyColormap(stored, pix);
    pixCopyText(stored, pix);
    pixSetData(stored, pixGetData(pix));
    pixSetZlibCompression(stored, 0);
    const l_ok written = next(data, size, stored, format);
    // The pixels stay the caller's.
    pixSetData(stored, nullptr);
    pixDestroy(&stored);
    return written;
}
