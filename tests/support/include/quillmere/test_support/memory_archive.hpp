/*
 * An in-memory FileSource for tests. It stores packed records by id and counts every read_file
 * call per id, so a test can check how often the code under test reads each file.
 */
#pragma once

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An archive in memory that counts the reads made of it.
class MemoryArchive final : public quillmere_dat::FileSource {
public:
    template <typename Record>
    void add(std::uint32_t id, const Record& record) {
        quillmere_dat::utils::ByteWriter writer;
        record.pack(writer);
        // The record is packed the way an archive stores it. Adding the same id again replaces the
        // earlier file.
        files_[id] = {std::move(writer).take(), std::nullopt};
    }
    void add_bytes(std::uint32_t id, std::vector<std::uint8_t> bytes) { files_[id] = {std::move(bytes), std::nullopt}; }
    // A file whose bytes come with damage, as a block chain that comes back
    // on itself gives them.
    template <typename Record>
    void add_damaged(std::uint32_t id, const Record& record, std::string damage) {
        add(id, record);
        // The stored bytes are the record's own, and the corruption is attached to every read of
        // this id.
        files_[id].damage = quillmere_dat::error::DatError::Corruption{std::move(damage)};
    }

    std::expected<quillmere_dat::FileRead, quillmere_dat::error::DatError> read_file(std::uint32_t id) const override {
        // Counted before the lookup, so reads of missing ids are counted as well. reads_ is
        // mutable because read_file is const.
        ++reads_[id];
        const auto it = files_.find(id);
        if (it == files_.end()) return std::unexpected(quillmere_dat::error::DatError::NotFound{id});
        return it->second;
    }

    [[nodiscard]] int reads(std::uint32_t id) const {
        const auto it = reads_.find(id);
        return it == reads_.end() ? 0 : it->second;
    }
    [[nodiscard]] int total_reads() const {
        int total = 0;
        for (const auto& [id, count] : reads_) total += count;
        return total;
    }

private:
    std::map<std::uint32_t, quillmere_dat::FileRead> files_;
    mutable std::map<std::uint32_t, int> reads_;
};
