/*
 * Surveys an archive without building its file table. It reads the length and header, then walks
 * the directory with the same chain reader and node bound that opening uses, only counting nodes
 * and entries. Failures to open the file, get its length or read the header are returned. A
 * directory failure is kept in the survey, so the length, header and counts gathered before it
 * still come back.
 */
#include <quillmere/dat/archive_survey.hpp>

#include "archive/block_chain.hpp"
#include "archive/directory_walk.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/directory_node.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/system/files.hpp>

#include <array>

namespace quillmere_dat {

std::expected<ArchiveSurvey, error::DatError> survey_archive(const std::filesystem::path& path) {
    const auto opened = quillmere_system::open_for_reading(path);
    if (!opened) return std::unexpected(error::DatError::PathError{path, error::IoError::from_errno(opened.error())});
    // Once the open has succeeded, the destructor closes the descriptor on every return below,
    // including those inside QM_TRY.
    struct Closer {
        int fd;
        ~Closer() { (void)quillmere_system::close_file(fd); }
    } const file{*opened};

    ArchiveSurvey survey;
    const auto length = quillmere_system::file_size(file.fd);
    if (!length) return std::unexpected(error::IoError::from_errno(length.error()));
    survey.file_length = *length;

    std::array<std::uint8_t, DatHeader::packed_size> raw{};
    QM_TRY_VOID(archive::read_exact_at(file.fd, raw, DatHeader::offset));
    utils::ByteReader reader(raw);
    survey.header = QM_TRY(DatHeader::unpack(reader));

    // The same walk and the same bounds as opening, entries only counted.
    const archive::BlockChainReader chains(file.fd, survey.header.block_size, survey.file_length);
    // A single buffer serves every node, since the walk needs each node's span only until the next
    // read.
    std::array<std::uint8_t, directory_node::size> node{};
    const auto read_node = [&](std::uint32_t offset) -> std::expected<std::span<const std::uint8_t>, error::DatError> {
        QM_TRY_VOID(chains.read_into(offset, node));
        return std::span<const std::uint8_t>(node);
    };
    const auto count = [&survey](std::span<const DatFileEntry> entries, bool) {
        ++survey.nodes_read;
        survey.entries_read += entries.size();
    };
    // The + 1 lets a file shorter than one node still hold a root node.
    const std::uint64_t max_nodes = survey.file_length / directory_node::size + 1;
    if (auto walked = archive::walk_directory(read_node, survey.header.root_offset, max_nodes, count); !walked) {
        // The counters keep whatever the walk reached before it failed.
        survey.directory_failure = std::move(walked).error();
    }
    return survey;
}

}  // namespace quillmere_dat
