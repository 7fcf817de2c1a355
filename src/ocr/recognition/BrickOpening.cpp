// Tesseract's openings of a page's bilevel picture with long thin bricks.
//
// Tesseract finds a page's rules by opening its bilevel picture with bricks
// up to a quarter of an inch long, and Leptonica shifts the whole picture
// once for each pixel of a brick: 75 passes over a page at 300 dpi, about a
// thirtieth of recognising a receipt. The same opening is had in a few
// passes: the darkest (or lightest) of n neighbours is that of two
// overlapping runs of the largest power of two up to n, and each run of 2k
// that of two runs of k. The result is Leptonica's to the pixel, with either
// of its conventions for the picture's edges (`MORPH_BC`).
//
// The module defines Leptonica's `pixOpenBrick` itself, and exports it, as it
// does `pixWriteMem` (LinePictures): the libraries the module loads find the
// module's definition first. A call it does not take (a picture that is not
// bilevel, a result asked into a picture of the caller's) is handed on to
// Leptonica's.

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <leptonica/morph.h>
#include <memory>

// Leptonica's convention for the picture's edges (its headers name the
// variable but do not declare it).
extern "C" l_int32 MORPH_BC;

namespace {

using Opening = PIX* (*)(PIX*, PIX*, l_int32, l_int32);

Opening leptonicaOpening() {
    static const auto next = reinterpret_cast<Opening>(dlsym(RTLD_NEXT, "pixOpenBrick"));
    return next;
}

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using Picture = std::unique_ptr<PIX, PixDeleter>;

enum class Sweep { erode, dilate };

// Erodes or dilates `source` with a brick of `size` pixels along one
// direction, its origin at size / 2 as Leptonica places a brick's.
Picture swept(PIX* source, l_int32 size, bool across, Sweep sweep) {
    const l_int32 width = pixGetWidth(source);
    const l_int32 height = pixGetHeight(source);
    const bool erode = sweep == Sweep::erode;
    // Beyond the edges every pixel is light, but for an erosion under the
    // symmetric convention, where every pixel there is dark; the border is
    // wide enough that no run read below reaches past it.
    const l_int32 border = size;
    const bool darkBeyond = erode && MORPH_BC == SYMMETRIC_MORPH_BC;
    Picture runs(across ? pixAddBorderGeneral(source, border, border, 0, 0, darkBeyond ? 1 : 0)
                        : pixAddBorderGeneral(source, 0, 0, border, border, darkBeyond ? 1 : 0));
    if (!runs) {
        return nullptr;
    }
    const l_int32 runsWidth = pixGetWidth(runs.get());
    const l_int32 runsHeight = pixGetHeight(runs.get());
    const l_int32 op = erode ? (PIX_SRC & PIX_DST) : (PIX_SRC | PIX_DST);
    Picture before;
    // From here each pixel of `runs` holds the run of `length` pixels that
    // starts at it (rightwards or downwards).
    const auto lengthen = [&](l_int32 by) {
        before.reset(pixCopy(before.release(), runs.get()));
        return before != nullptr && pixRasterop(runs.get(), across ? -by : 0, across ? 0 : -by,
                                                runsWidth, runsHeight, op, before.get(), 0, 0) == 0;
    };
    l_int32 length = 1;
    while (2 * length <= size) {
        if (!lengthen(length)) {
            return nullptr;
        }
        length *= 2;
    }
    if (length < size && !lengthen(size - length)) {
        return nullptr;
    }
    // An erosion's pixel takes the run from origin pixels before it, a
    // dilation's the run that ends origin pixels after it.
    const l_int32 origin = size / 2;
    const l_int32 start = erode ? border - origin : border + origin - (size - 1);
    Picture result(pixCreateTemplate(source));
    if (!result || pixRasterop(result.get(), 0, 0, width, height, PIX_SRC, runs.get(),
                               across ? start : 0, across ? 0 : start) != 0) {
        return nullptr;
    }
    return result;
}

} // namespace

extern "C" __attribute__((visibility("default"))) PIX* pixOpenBrick(PIX* pixd, PIX* pixs,
                                                                    l_int32 hsize, l_int32 vsize) {
    const Opening next = leptonicaOpening();
    if (next == nullptr) {
        return nullptr;
    }
    if (pixd != nullptr || pixs == nullptr || pixGetDepth(pixs) != 1 || hsize < 1 || vsize < 1 ||
        (hsize == 1 && vsize == 1)) {
        return next(pixd, pixs, hsize, vsize);
    }
    Picture picture(pixClone(pixs));
    for (const Sweep sweep : {Sweep::erode, Sweep::dilate}) {
        for (const bool across : {true, false}) {
            const l_int32 size = across ? hsize : vsize;
            if (size == 1) {
                continue;
            }
            picture = swept(picture.get(), size, across, sweep);
            if (!picture) {
                return next(pixd, pixs, hsize, vsize);
            }
        }
    }
    return picture.release();
}
