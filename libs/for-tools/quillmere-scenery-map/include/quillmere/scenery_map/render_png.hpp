#pragma once

#include <quillmere/common/context_error.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace quillmere_scenery_map {

// The largest PNG side drawn, in pixels (the image library's own limit).
inline constexpr double largest_png_side = 32767;

// Whether this build draws PNG: it needs librsvg, which Debian ships for
// Linux only; without it render_png fails saying so.
[[nodiscard]] bool can_render_png() noexcept;

// Rasterises `svg` (a map render_svg made) to PNG bytes: `scale` pixels per
// unit of the SVG's width and height (one unit is one metre on the map).
// Fails with "render PNG: ..." when the SVG cannot be read or the picture
// would be larger than largest_png_side on a side.
[[nodiscard]] std::expected<std::string, quillmere_common::ContextError> render_png(std::string_view svg, double scale);

}  // namespace quillmere_scenery_map
