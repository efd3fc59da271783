#pragma once

#include <string>

namespace quillmere_scenery_map {

// `svg`, a map render_svg or render_diff_svg made (one unit a metre), asking
// to be shown at `scale` pixels per metre: its root element's width and
// height multiplied by `scale`, its viewBox and everything drawn in it
// unchanged. At scale 1 the document is returned as it is.
[[nodiscard]] std::string scaled_svg(std::string svg, double scale);

}  // namespace quillmere_scenery_map
