#pragma once

#include <quillmere/dat/describe/record.hpp>

#include <cstdint>
#include <tuple>
#include <vector>

namespace quillmere_dat::graphics {

// One polygon of a graphics object: 10 + 2n bytes, plus n for each texture
// index list present (n = the number of vertex ids, the length of every list
// held). Nothing is checked against the vertices or surfaces it names.
struct Polygon {
    // `flags` bits that leave out a texture index list.
    static constexpr std::uint8_t no_pos_uvs = 0x04;
    static constexpr std::uint8_t no_neg_uvs = 0x08;
    // The `side_mode` under which the negative side has its own indices.
    static constexpr std::uint32_t both_sides = 2;

    std::uint8_t num_vertices = 0;  // the count as read; `pack` stores vertex_ids' length
    std::uint8_t flags = 0;
    std::uint32_t side_mode = 0;
    std::uint16_t pos_surface = 0;
    std::uint16_t neg_surface = 0;
    std::vector<std::uint16_t> vertex_ids;
    std::vector<std::uint8_t> pos_uv_indices;  // unless flags & 0x04 (and n > 0)
    std::vector<std::uint8_t> neg_uv_indices;  // side_mode 2, unless flags & 0x08 (and n > 0)

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("num_vertices", &Polygon::num_vertices), field("flags", &Polygon::flags),
                          field("side_mode", &Polygon::side_mode), field("pos_surface", &Polygon::pos_surface),
                          field("neg_surface", &Polygon::neg_surface), field("vertex_ids", &Polygon::vertex_ids),
                          field("pos_uv_indices", &Polygon::pos_uv_indices),
                          field("neg_uv_indices", &Polygon::neg_uv_indices));
    }

    // Whether each texture index list is on the wire, given the vertex ids.
    [[nodiscard]] bool has_pos_uvs() const noexcept;
    [[nodiscard]] bool has_neg_uvs() const noexcept;

    // `pack` stores the number of vertex ids as the count. A polygon that
    // cannot be read back as it is stops the program: more than 255 vertex
    // ids, or a texture index list that is not one index per vertex id where
    // it is on the wire and empty where it is not.
    QM_DAT_RECORD(Polygon);
};

}  // namespace quillmere_dat::graphics
