#include <quillmere/world/record_problem.hpp>

#include <algorithm>
#include <utility>

namespace quillmere_world {

void DamageLog::note(const DamagedRecord& record) {
    // A landblock meets few damaged records, most of them many times.
    if (std::ranges::find(met_, record.file_id, &DamagedRecord::file_id) != met_.end()) return;
    met_.push_back(record);
}

std::vector<DamagedRecord> DamageLog::take() { return std::exchange(met_, {}); }

}  // namespace quillmere_world
