/*
 * Writes the selected files of an archive into a folder, one file per id. It also supplies the
 * name test that lets a later run recognise the files it wrote. extract_files opens the archive
 * first and then prepares the folder through prepare_directory, which uses is_extracted_file_name
 * to tell an earlier extraction's files from anything else. Only after that does it open the
 * output folder and write. Entries are filtered by the IdSelection in the order the archive lists
 * them. A file that cannot be read is recorded and skipped, while a failed write ends the run.
 */
#include "extract_command.hpp"

#include "archive_commands.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_output.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/progress_bar.hpp>

#include <cctype>
#include <system_error>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;
using Contents = quillmere_dat::DatDatabase::Contents;

using quillmere_dat::file_ids::file_id_text;

namespace {

// Makes the folder, or checks that it is empty; with `replace`, removes the
// files of an earlier extraction instead.
std::expected<void, ContextError> prepare_directory(const std::filesystem::path& directory, bool replace) {
    // Only names that pass is_extracted_file_name count as earlier files; every other entry is
    // only counted in other_entries and is never removed.
    auto contents = QM_TRY(quillmere_tool_support::list_output_folder(directory, is_extracted_file_name));
    // With replace this check is skipped entirely, so entries other than earlier files stay in the
    // folder beside the new ones.
    if (!replace && contents.earlier_files.size() + contents.other_entries > 0) {
        return std::unexpected(ContextError(utf8_text(directory) +
                                            " is not empty: give --replace to remove the files an "
                                            "earlier extraction left there first, or another folder"));
    }
    // Without replace this list is empty here, because any earlier file would have been refused
    // above, so nothing is removed.
    return quillmere_tool_support::remove_files(contents.earlier_files);
}

}  // namespace

// For id 0x01000001 this gives "0x01000001.bin".
std::string extracted_file_name(std::uint32_t id) { return file_id_text(id) + ".bin"; }

bool is_extracted_file_name(std::string_view name) noexcept {
    // 14 is "0x" plus 8 digits plus ".bin"; only a lower-case "0x" is accepted.
    if (name.size() != 14 || !name.starts_with("0x") || !name.ends_with(".bin")) return false;
    for (const char c : name.substr(2, 8)) {
        // Only upper-case A to F pass, so a name such as "0x0100000a.bin" is not treated as an
        // extracted file and survives --replace.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0 && (c < 'A' || c > 'F')) return false;
    }
    return true;
}

std::expected<ExtractTotals, ContextError> extract_files(const std::filesystem::path& archive_path,
                                                         const std::filesystem::path& directory,
                                                         const ExtractOptions& options, std::FILE* progress) {
    // The archive is opened before the folder is touched, so an archive that cannot be opened
    // leaves the folder and any earlier files as they were.
    auto archive = open_archive(archive_path);
    if (!archive) return std::unexpected(std::move(archive).error());
    if (auto prepared = prepare_directory(directory, options.replace); !prepared) {
        return std::unexpected(std::move(prepared).error());
    }

    auto folder = quillmere_dat::OutputFolder::open(directory);
    if (!folder) return std::unexpected(ContextError::wrap("open " + utf8_text(directory), folder.error()));

    // These point into archive->entries(), and archive outlives the loop below.
    std::vector<const quillmere_dat::DatFileEntry*> selected;
    for (const auto& entry : archive->entries()) {
        if (options.ids.contains(entry.id)) selected.push_back(&entry);
    }
    ExtractTotals totals;
    quillmere_tool_support::ProgressBar bar(progress, "extract", "file");
    for (std::size_t i = 0; i < selected.size(); ++i) {
        // Called before each file with the count done so far, so the first call reports 0 of the
        // total.
        bar.update(i, selected.size());
        const auto& entry = *selected[i];
        // raw takes the bytes as stored, compressed or not, instead of the decompressed ones.
        auto bytes = archive->get_sound_file(entry, options.raw ? Contents::as_stored : Contents::decompressed);
        if (!bytes) {
            // A read or decompression failure is noted with its displayed reason and the loop goes
            // on; that id gets no file.
            totals.unread.push_back({entry.id, bytes.error().display()});
            continue;
        }
        const std::string name = extracted_file_name(entry.id);
        // A write failure ends the whole run, and files already written in this run stay in the
        // folder.
        if (auto written = folder->replace_file(name, std::as_bytes(std::span(*bytes))); !written) {
            return std::unexpected(ContextError::wrap("write " + utf8_text(directory / name), written.error()));
        }
        ++totals.files;
        // With raw this adds stored sizes, otherwise decompressed sizes.
        totals.bytes += bytes->size();
    }
    bar.finish(std::to_string(totals.files) + " files written");
    return totals;
}

}  // namespace quillmere_dat_tool
