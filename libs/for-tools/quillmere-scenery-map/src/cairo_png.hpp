#pragma once

#include <cairo.h>

#include <expected>
#include <memory>
#include <string>

// Cairo image surfaces, owned, and their PNG bytes: the one way the map
// makes PNG, for the terrain image and for a whole picture.
namespace quillmere_scenery_map {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// An image surface of `format`, or cairo's text for why it could not be made.
std::expected<Surface, std::string> make_image_surface(cairo_format_t format, int width, int height);

// The surface as PNG bytes, or cairo's text for why it could not be written.
std::expected<std::string, std::string> png_bytes(cairo_surface_t* surface);

}  // namespace quillmere_scenery_map
