/*
 * Rasterises a Drawing with AGG into an RGBA buffer that starts opaque white. paintDrawing sizes
 * the buffer from the drawing and the scale. For each shape, pathOf builds the scaled path and
 * colourOf turns a Paint into an AGG colour. The fill is then painted, and after it the stroke,
 * into the same buffer. Shapes are painted in order, so later ones blend over earlier ones.
 */
#include "drawing/drawing_raster.hpp"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>

namespace handdraw {
namespace {

// Opacity is clamped to 0–1 and rounded to an alpha: 0.5 gives lround(127.5) = 128, which AGG then
// blends against what is already painted.
agg::rgba8 colourOf(const Paint& paint) {
  return {static_cast<agg::int8u>((paint.rgb >> 16U) & 0xFFU),
          static_cast<agg::int8u>((paint.rgb >> 8U) & 0xFFU),
          static_cast<agg::int8u>(paint.rgb & 0xFFU),
          static_cast<agg::int8u>(std::lround(std::clamp(paint.opacity, 0.0, 1.0) * 255))};
}

// A shape's outline at the picture's scale, as AGG takes paths.
agg::path_storage pathOf(const DrawingShape& shape, double scale) {
  agg::path_storage path;
  for (const Subpath& subpath : shape.outline) {
    // Empty subpaths are skipped, so every move_to has a real point.
    if (subpath.points.empty()) {
      continue;
    }
    path.move_to(subpath.points.front().x * scale, subpath.points.front().y * scale);
    for (std::size_t i = 1; i < subpath.points.size(); ++i) {
      path.line_to(subpath.points[i].x * scale, subpath.points[i].y * scale);
    }
    // Only a closed subpath's stroke joins its last point back to its first.
    if (subpath.closed) {
      path.close_polygon();
    }
  }
  return path;
}

}  // namespace

DrawingPicture paintDrawing(const Drawing& drawing, double scale) {
  DrawingPicture picture;
  // Rounded up and at least 1: a 100.4 x 0 drawing at scale 2 gives 201 x 1 pixels.
  picture.width = std::max(1, static_cast<int>(std::ceil(drawing.width * scale)));
  picture.height = std::max(1, static_cast<int>(std::ceil(drawing.height * scale)));
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0xFF);
  agg::rendering_buffer buffer(picture.rgba.data(), static_cast<unsigned>(picture.width),
                               static_cast<unsigned>(picture.height), picture.width * 4);
  agg::pixfmt_rgba32 pixels(buffer);
  agg::renderer_base<agg::pixfmt_rgba32> base(pixels);
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_u8 scanline;
  for (const DrawingShape& shape : drawing.shapes) {
    agg::path_storage path = pathOf(shape, scale);
    if (shape.fill) {
      // The rasterizer is reused for every pass, so it is reset first; otherwise earlier paths
      // would be painted again.
      rasterizer.reset();
      rasterizer.filling_rule(shape.evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
      rasterizer.add_path(path);
      agg::render_scanlines_aa_solid(rasterizer, scanline, base, colourOf(*shape.fill));
    }
    if (shape.stroke && shape.strokeWidth > 0) {
      agg::conv_stroke<agg::path_storage> stroke(path);
      // The width scales like the coordinates: 1.5 at scale 2 gives 3 pixels.
      stroke.width(shape.strokeWidth * scale);
      rasterizer.reset();
      // The stroke's outline is always filled non-zero, whatever the shape's own fill rule, so
      // overlapping parts of the stroke all paint.
      rasterizer.filling_rule(agg::fill_non_zero);
      rasterizer.add_path(stroke);
      agg::render_scanlines_aa_solid(rasterizer, scanline, base, colourOf(*shape.stroke));
    }
  }
  return picture;
}

}  // namespace handdraw
