#include <quillmere/world/record_problem.hpp>

#include <algorithm>
#include <utility>

namespace quillmere_world {

void DamageLog::note(std::uint32_t file_id, quillmere_dat::RecordKind kind, std::string_view reason) {
    // A landblock meets few damaged records, most of them many times.
    if (std::ranges::find(met_, file_id, &DamagedRecord::file_id) != met_.end()) return;
    met_.push_back({file_id, kind, std::string(reason)});
}

std::vector<DamagedRecord> DamageLog::take() { return std::exchange(met_, {}); }

}  // namespace quillmere_world
