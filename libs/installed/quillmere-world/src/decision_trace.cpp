/*
 * Writes a landblock's scenery bake as JSON lines. DecisionTrace, as the baker's object observer,
 * appends one line for each vertex and each object the bake considers, and keeps the footprints of
 * placed objects so that an object dropped by overlap can name what it hit. trace_landblock runs
 * the bake with a trace and frames those lines with a header line and an end line that holds the
 * counts. Floating values go out as text holding both a decimal and an exact hex form, so traces
 * can be compared bit for bit.
 */
#include <quillmere/world/decision_trace.hpp>
#include <quillmere/world/landblocks.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_format/placement_line.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillmere_world {

namespace {

using quillmere_scenery_bake::ConsideredObject;
using quillmere_scenery_bake::ConsideredVertex;
using quillmere_scenery_bake::Footprint;
using quillmere_scenery_bake::ObjectFate;
using quillmere_scenery_bake::VertexOutcome;

// Writes the shortest decimal that reads back to `value`, a space, then the exact value in hex
// floating form with its sign written first. For example, 1.5F gives "1.5 0x1.8p+0". Infinities
// and NaN have no hex floating form to show, so they are given as their raw bits instead.
template <typename Float, typename Bits>
std::string number_text(Float value) {
    // Both forms of any double stay well under 96 characters, so the buffer cannot be overrun.
    char text[96];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    *end++ = ' ';
    if (std::isfinite(value)) {
        if (std::signbit(value)) *end++ = '-';
        *end++ = '0';
        *end++ = 'x';
        end = std::to_chars(end, text + sizeof text, std::fabs(value), std::chars_format::hex).ptr;
    } else {
        // The width is twice the size of Bits: 8 hex digits for a float and 16 for a double.
        end += std::snprintf(end, static_cast<std::size_t>(text + sizeof text - end), "0x%0*llX",
                             static_cast<int>(2 * sizeof(Bits)),
                             static_cast<unsigned long long>(std::bit_cast<Bits>(value)));
    }
    return std::string(text, end);
}

// Upper-case and zero-padded to `digits`; for example, hex_id(0x1A, 4) gives "0x001A". 16 bytes
// hold "0x" and all 8 digits of any 32-bit value.
std::string hex_id(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// One JSON object on one line, keys in the order they are added. Every
// text written is known not to need escapes.
class Line {
public:
    // The constructor opens the object and the destructor closes it with a line feed, so a line is
    // complete only once its Line goes out of scope.
    explicit Line(std::string& out) : out_(out) { out_ += '{'; }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() { out_ += "}\n"; }

    // `json` is copied unchanged. Only the first key goes without a leading comma.
    Line& raw(std::string_view key, std::string_view json) {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
        out_ += json;
        return *this;
    }
    // The value is quoted without escaping, which relies on the texts written never needing it.
    Line& text(std::string_view key, std::string_view value) { return raw(key, "\"" + std::string(value) + "\""); }
    Line& count(std::string_view key, std::uint64_t value) { return raw(key, std::to_string(value)); }
    template <typename Float>
    Line& number(std::string_view key, Float value) { return text(key, trace_number(value)); }
    template <typename Float>
    Line& numbers(std::string_view key, std::initializer_list<Float> values) {
        std::string list = "[";
        for (const Float value : values) {
            // A size above 1 means an element already follows the opening bracket.
            if (list.size() > 1) list += ',';
            list += '"' + trace_number(value) + '"';
        }
        return raw(key, list + "]");
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

// The bit width chosen here sets how many digits a non-finite value gets.
std::string trace_number(float value) { return number_text<float, std::uint32_t>(value); }
std::string trace_number(double value) { return number_text<double, std::uint64_t>(value); }

void DecisionTrace::buildings_known(std::span<const Footprint> buildings) {
    // The footprints are copied, so the span need not outlive the call. overlapped reports
    // buildings by their index in this order.
    buildings_.assign(buildings.begin(), buildings.end());
}

// Names the first thing `box` overlaps. Buildings are checked before placed objects, each in the
// order it was received. A building is given as its index and footprint, an object as its source
// cell, its object index and its model.
std::string DecisionTrace::overlapped(const Footprint& box) const {
    const auto box_text = [](const Footprint& other) {
        return "[\"" + trace_number(other.min_x) + "\",\"" + trace_number(other.min_y) + "\",\"" +
               trace_number(other.max_x) + "\",\"" + trace_number(other.max_y) + "\"]";
    };
    for (std::size_t i = 0; i < buildings_.size(); ++i) {
        if (box.overlaps(buildings_[i])) {
            return "{\"building\":" + std::to_string(i) + ",\"footprint\":" + box_text(buildings_[i]) + "}";
        }
    }
    for (std::size_t i = 0; i < placed_boxes_.size(); ++i) {
        if (!box.overlaps(placed_boxes_[i])) continue;
        const auto& other = placed_objects_[i];
        return "{\"object\":[" + std::to_string(other.source_cell_x) + "," + std::to_string(other.source_cell_y) +
               "," + std::to_string(other.source_obj_idx) + "],\"model\":\"" + hex_id(other.obj_id, 8) + "\"}";
    }
    return "null";  // the baker found an overlap this scan does not: a fault it would show
}

void DecisionTrace::vertex_considered(const ConsideredVertex& vertex) {
    ++vertices_;
    // Kept so that a later object dropped by frequency can report the threshold it was compared
    // against.
    frequency_threshold_ = vertex.frequency_threshold;
    Line line(out_);
    line.raw("vertex", "[" + std::to_string(vertex.cell_x) + "," + std::to_string(vertex.cell_y) + "]")
        .text("terrain_word", hex_id(vertex.terrain_word, 4))
        .count("terrain_type", vertex.terrain_type)
        .count("scenery_index", vertex.scenery_index);
    // A scene type missing for any other outcome is written as 0.
    if (vertex.outcome != VertexOutcome::no_scene_type) {
        line.count("scene_type", vertex.scene_type.value_or(0)).count("scenes", vertex.scene_count);
    }
    if (vertex.scene_draw.has_value()) {
        line.number("scene_draw", *vertex.scene_draw)
            .count("scene_index", vertex.scene_index)
            .text("scene", hex_id(vertex.scene_id, 8));
    }
    // The drawing's workings are written only when the vertex went on to yield objects.
    if (vertex.outcome == VertexOutcome::objects) {
        line.count("objects", vertex.object_count)
            .number("frequency_threshold", vertex.frequency_threshold)
            .number("quarter_turn", vertex.quarter_turn)
            .count("multiplier", vertex.multiplier)
            .count("base_term", vertex.base_term);
    }
    line.text("outcome", quillmere_scenery_bake::vertex_outcome_name(vertex.outcome));
}

void DecisionTrace::object_considered(const ConsideredObject& object) {
    ++objects_;
    const auto& placement = object.placement;
    const auto& workings = object.workings;
    Line line(out_);
    line.raw("object", "[" + std::to_string(placement.source_cell_x) + "," + std::to_string(placement.source_cell_y) +
                           "," + std::to_string(placement.source_obj_idx) + "]")
        .text("model", hex_id(placement.obj_id, 8))
        .text("fate", quillmere_scenery_bake::fate_name(object.fate))
        .number("frequency", object.description != nullptr ? object.description->frequency : 0.0F);
    if (object.fate == ObjectFate::dropped_by_frequency) {
        // NaN is named apart, since no <= comparison with it holds.
        const bool nan = object.description != nullptr && std::isnan(object.description->frequency);
        line.number("threshold", frequency_threshold_)
            .text("comparison", nan ? "frequency is NaN" : "frequency <= threshold");
        return;
    }
    // An object dropped by its skip marker has no workings to show.
    if (object.fate == ObjectFate::dropped_by_skip_marker) return;

    // Each draw is written only when the bake made it.
    if (workings.displace_x_draw) line.number("displace_x_draw", *workings.displace_x_draw);
    if (workings.displace_y_draw) line.number("displace_y_draw", *workings.displace_y_draw);
    line.numbers("offset", {workings.offset_x, workings.offset_y}).numbers("position", {placement.x, placement.y});
    if (workings.slope) line.number("slope", *workings.slope);
    // Height, heading and scale are written only once the pose was worked out.
    if (workings.pose_known) {
        line.number("z", placement.z);
        if (workings.heading_draw) line.number("heading_draw", *workings.heading_draw);
        line.number("heading", workings.heading)
            .number("half_heading", workings.half_heading)
            .number("sin_half", workings.sin_half)
            .number("cos_half", workings.cos_half);
        if (workings.scale_draw) line.number("scale_draw", *workings.scale_draw);
        line.number("scale", placement.scale);
    }
    if (workings.footprint_known && object.footprint) {
        const auto& box = *object.footprint;
        line.number("sin_heading", workings.sin_heading)
            .number("cos_heading", workings.cos_heading)
            .numbers("footprint", {box.min_x, box.min_y, box.max_x, box.max_y});
    }
    // placed_boxes_ and placed_objects_ grow together, so one index names both the box and the
    // object in overlapped. Only placed objects with a footprint join them.
    if (object.fate == ObjectFate::placed) {
        ++placed_;
        line.raw("placement", quillmere_scenery_format::placement_line(placement));
        if (object.footprint) {
            placed_boxes_.push_back(*object.footprint);
            placed_objects_.push_back(placement);
        }
    }
    if (object.fate == ObjectFate::dropped_by_overlap && object.footprint) {
        line.raw("overlapped", overlapped(*object.footprint));
    }
}

// The decisions go into a separate string first because the header line needs the buildings count,
// which is known only after the bake. A failed bake (no terrain) gives nothing.
std::optional<std::string> trace_landblock(LandblockBaker& baker, std::uint16_t landblock) {
    std::string decisions;
    DecisionTrace trace(decisions);
    const auto bake = baker.bake(landblock, &trace);
    if (!bake) return std::nullopt;
    const std::string name = quillmere_dat::file_ids::landblock_hex(landblock);
    std::string out;
    {
        // The braces end each Line, writing its closing brace before the next text is appended.
        Line line(out);
        line.text("trace", "scenery decisions")
            .count("format", 2)
            .text("landblock", name)
            .text("math", quillmere_scenery_bake::math::math_mode_name(baker.math_mode()))
            .count("buildings", bake->buildings.size());
    }
    out += decisions;
    {
        Line line(out);
        line.text("end", name)
            .count("vertices", trace.vertices())
            .count("objects", trace.objects())
            .count("placed", trace.placed());
    }
    return out;
}

}  // namespace quillmere_world
