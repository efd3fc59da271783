/*
 * Turns an SVG document into PNG bytes with librsvg and Cairo when built with QUILLMERE_HAVE_RSVG;
 * otherwise can_render_png answers false and render_png only returns an error. The SVG is parsed
 * and its intrinsic size is scaled and bounds-checked. It is then drawn onto an ARGB32 image
 * surface, and png_bytes pulls the rows one at a time, each converted by straight_rgba. The
 * unique_ptr deleters release the handle, surface and context on every return path. Each failure
 * goes through failure, so every error text starts with "render PNG: ".
 */
#include <quillmere/scenery_map/render_png.hpp>

#ifdef QUILLMERE_HAVE_RSVG
#include "png_encoder.hpp"

#include <librsvg/rsvg.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace quillmere_scenery_map {

namespace {

using quillmere_common::ContextError;

#ifdef QUILLMERE_HAVE_RSVG
// Deleters for std::unique_ptr, so each early return frees what was made so far.
struct GObjectRelease {
    void operator()(RsvgHandle* handle) const noexcept { g_object_unref(handle); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const noexcept { cairo_destroy(context); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};

// A row of Cairo's ARGB32 pixels (native-endian words, alpha premultiplied)
// as RGBA bytes with straight alpha.
void straight_rgba(const unsigned char* from, std::span<std::uint8_t> line) {
    // Reading the pixel as one 32-bit word with memcpy makes alpha the top byte whatever the host
    // byte order, with red, green and blue below it.
    for (std::size_t column = 0; column < line.size() / 4; ++column) {
        std::uint32_t word = 0;
        std::memcpy(&word, from + column * 4, 4);
        const std::uint32_t alpha = word >> 24;
        const auto straight = [alpha](std::uint32_t premultiplied) {
            // Undoes premultiplication, rounding to nearest. For example, alpha 128 and
            // premultiplied 64 give (16320 + 64) / 128 = 128. A fully transparent pixel gets
            // colour 0, which avoids dividing by zero.
            return static_cast<std::uint8_t>(alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha);
        };
        line[column * 4] = straight((word >> 16) & 0xFFU);
        line[column * 4 + 1] = straight((word >> 8) & 0xFFU);
        line[column * 4 + 2] = straight(word & 0xFFU);
        line[column * 4 + 3] = static_cast<std::uint8_t>(alpha);
    }
}
#endif

std::unexpected<ContextError> failure(const std::string& what) {
    return std::unexpected(ContextError("render PNG: " + what));
}

}  // namespace

#ifndef QUILLMERE_HAVE_RSVG
bool can_render_png() noexcept { return false; }

std::expected<std::string, ContextError> render_png(std::string_view /*svg*/, double /*scale*/) {
    return failure("this build has no librsvg to draw PNG with: write the map as .svg instead");
}
#else
bool can_render_png() noexcept { return true; }

std::expected<std::string, ContextError> render_png(std::string_view svg, double scale) {
    // rsvg fills this in on failure, and the code must free it with g_error_free.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        std::string message = error != nullptr ? error->message : "the SVG cannot be read";
        if (error != nullptr) g_error_free(error);
        return failure(message);
    }
    double width = 0;
    double height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
        return failure("the SVG has no size");
    }
    // Rounding up keeps a partly covered last pixel. For example, a width of 500.4 at scale 2
    // needs 1001 pixels.
    const double pixels_wide = std::ceil(width * scale);
    const double pixels_high = std::ceil(height * scale);
    // The condition is written as a negation so that a NaN size, which fails every comparison, is
    // refused too, along with zero or negative scales.
    if (!(pixels_wide >= 1 && pixels_high >= 1 && pixels_wide <= largest_png_side && pixels_high <= largest_png_side)) {
        return failure("at --scale " + std::to_string(scale) + " the picture would be " +
                       std::to_string(static_cast<long long>(pixels_wide)) + " x " +
                       std::to_string(static_cast<long long>(pixels_high)) + " pixels; at most 32767 on a side");
    }

    const int wide = static_cast<int>(pixels_wide);
    const int high = static_cast<int>(pixels_high);
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high));
    // A failed creation still returns a surface object, so its status is checked before drawing.
    if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        return failure(cairo_status_to_string(status));
    }
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
    // The context is scaled, while the viewport stays in the SVG's own units, so the document
    // fills the scaled surface.
    cairo_scale(context.get(), scale, scale);
    const RsvgRectangle viewport{0, 0, width, height};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        std::string message = error != nullptr ? error->message : "drawing failed";
        if (error != nullptr) g_error_free(error);
        return failure(message);
    }
    // Flushing makes Cairo finish its drawing before the pixel memory is read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // A row in memory can be longer than width x 4 bytes, so each row is found by the stride.
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    auto png = png_bytes(static_cast<std::uint32_t>(wide), static_cast<std::uint32_t>(high), PngColour::rgba,
                         [&](std::uint32_t row, std::span<std::uint8_t> line) {
                             // Each PNG row holds wide x 4 bytes for RGBA, so straight_rgba
                             // converts exactly one surface row's pixels.
                             straight_rgba(data + row * stride, line);
                         });
    if (!png) return failure(png.error());
    return std::move(*png);
}
#endif

}  // namespace quillmere_scenery_map
