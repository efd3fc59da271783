#include <quillmere/scenery_map/render_png.hpp>

#include "cairo_png.hpp"

#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace quillmere_scenery_map {

namespace {

using quillmere_common::ContextError;

struct GObjectRelease {
    void operator()(RsvgHandle* handle) const noexcept { g_object_unref(handle); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const noexcept { cairo_destroy(context); }
};

std::unexpected<ContextError> failure(const std::string& what) {
    return std::unexpected(ContextError("render PNG: " + what));
}

}  // namespace

std::expected<std::string, ContextError> render_png(std::string_view svg, double scale) {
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
    const double pixels_wide = std::ceil(width * scale);
    const double pixels_high = std::ceil(height * scale);
    if (!(pixels_wide >= 1 && pixels_high >= 1 && pixels_wide <= largest_png_side && pixels_high <= largest_png_side)) {
        return failure("at --scale " + std::to_string(scale) + " the picture would be " +
                       std::to_string(static_cast<long long>(pixels_wide)) + " x " +
                       std::to_string(static_cast<long long>(pixels_high)) + " pixels; at most 32767 on a side");
    }

    auto surface = make_image_surface(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels_wide),
                                      static_cast<int>(pixels_high));
    if (!surface) return failure(surface.error());
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface->get()));
    cairo_scale(context.get(), scale, scale);
    const RsvgRectangle viewport{0, 0, width, height};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        std::string message = error != nullptr ? error->message : "drawing failed";
        if (error != nullptr) g_error_free(error);
        return failure(message);
    }
    auto png = png_bytes(surface->get());
    if (!png) return failure(png.error());
    return std::move(*png);
}

}  // namespace quillmere_scenery_map
