/*
 * Wraps cairo's image-surface creation and its PNG stream writer. Each call gives back either an
 * owned surface or PNG bytes, or else cairo's own status text for why it failed.
 */
#include "cairo_png.hpp"

namespace quillmere_scenery_map {

namespace {

// cairo calls this for each chunk of PNG it writes. The closure is the string that png_bytes
// passes, so the chunks pile up in order. It never reports an error back to cairo.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::expected<Surface, std::string> make_image_surface(cairo_format_t format, int width, int height) {
    // cairo hands back a surface object even when creation fails, with the error kept in its
    // status. That is why the status is read here, and Surface still owns and destroys that
    // object.
    Surface surface(cairo_image_surface_create(format, width, height));
    if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        return std::unexpected(cairo_status_to_string(status));
    }
    return surface;
}

std::expected<std::string, std::string> png_bytes(cairo_surface_t* surface) {
    std::string png;
    if (const auto status = cairo_surface_write_to_png_stream(surface, append_bytes, &png);
        status != CAIRO_STATUS_SUCCESS) {
        return std::unexpected(cairo_status_to_string(status));
    }
    return png;
}

}  // namespace quillmere_scenery_map
