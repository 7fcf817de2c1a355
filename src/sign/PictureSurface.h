#pragma once

#include "sign/Picture.h"

#include <cairo.h>
#include <memory>

// Pictures as cairo image surfaces and back, for the drawing of appearances,
// captions and signed copies.
namespace rz::PictureSurface {

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// A cleared (fully transparent) ARGB surface; nothing when cairo cannot make it.
Surface cleared(int width, int height);
// The picture with its alpha multiplied in, as cairo keeps pixels.
Surface of(const Picture& picture);
// The surface's pixels as red, green, blue and their premultiplied alpha, in
// that byte order, rows from the top.
std::vector<std::uint8_t> premultipliedRGBA(cairo_surface_t* surface);
// The surface's pixels with the alpha taken out of the colours again.
Picture pictureOf(cairo_surface_t* surface);
// Draws the picture stretched over the rectangle (x, y, width, height) of a
// context whose y axis grows upwards, with smooth interpolation.
void draw(cairo_t* context, cairo_surface_t* picture, double x, double y, double width,
          double height);

} // namespace rz::PictureSurface
