/*
 * Folder and file helpers for tool output. Each one turns a filesystem or archive-layer failure
 * into a ContextError that names the path and the action. list_output_folder creates the folder,
 * then sorts its entries by a caller's predicate so earlier output can be told apart from anything
 * else, and remove_files deletes the list it returned. The write and replace functions differ only
 * in which quillmere_dat whole-file call they use. The landblock variants name the file from the
 * landblock id, inside a folder they do not create.
 */
#include <quillmere/tool_support/output_files.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_output.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <system_error>

namespace quillmere_tool_support {

using quillmere_system::utf8_text;

using quillmere_dat::error::IoError;

// create_directories reports no error when the folder already exists, so an existing folder
// succeeds; a failure's system code becomes an IoError.
std::expected<void, IoError> make_folders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    return {};
}

std::expected<void, ContextError> create_folders(const std::filesystem::path& folder) {
    QM_TRY_CONTEXT_VOID(make_folders(folder), "create " + utf8_text(folder));
    return {};
}

std::expected<void, ContextError> create_parent_folders(const std::filesystem::path& path) {
    const auto parent = path.parent_path();
    // A bare file name has no parent, and the current folder needs no creating.
    if (parent.empty()) return {};
    return create_folders(parent);
}

std::expected<OutputFolderContents, ContextError> list_output_folder(const std::filesystem::path& folder,
                                                                     bool (*is_output_name)(std::string_view)) {
    // An empty folder argument means the current folder: it is listed but not created.
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    if (!folder.empty()) QM_TRY_VOID(create_folders(folder));
    std::error_code error;
    if (!std::filesystem::is_directory(listed, error)) {
        return std::unexpected(ContextError(utf8_text(folder) + " is not a folder"));
    }
    OutputFolderContents contents;
    // The iterator's constructor and increment set error instead of throwing; the loop stops at
    // the first one and it is reported below.
    for (std::filesystem::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
        // A matching name that is a directory counts among other entries, so it never goes on the
        // removal list; is_directory may also set error, which ends the loop.
        if (is_output_name(utf8_text(it->path().filename())) && !it->is_directory(error)) {
            contents.earlier_files.push_back(it->path());
        } else {
            ++contents.other_entries;
        }
    }
    if (error)
        return std::unexpected(ContextError::wrap("read " + utf8_text(folder), IoError::from_errno(error.value())));
    return contents;
}

// A file that is already gone makes remove return false with no error, which is not a failure. The
// first real failure stops the loop, and the files before it stay removed.
std::expected<void, ContextError> remove_files(const std::vector<std::filesystem::path>& files) {
    std::error_code error;
    for (const auto& file : files) {
        if (!std::filesystem::remove(file, error) && error) {
            return std::unexpected(ContextError::wrap("remove " + utf8_text(file), IoError::from_errno(error.value())));
        }
    }
    return {};
}

std::expected<void, ContextError> write_file(const std::filesystem::path& path, std::string_view content) {
    QM_TRY_CONTEXT_VOID(quillmere_dat::write_whole_file(path, content), "write " + utf8_text(path));
    return {};
}

std::expected<void, ContextError> replace_file(const std::filesystem::path& path, std::string_view content) {
    QM_TRY_CONTEXT_VOID(quillmere_dat::replace_whole_file(path, content), "write " + utf8_text(path));
    return {};
}

std::expected<void, ContextError> replace_file_creating_folders(const std::filesystem::path& path,
                                                                std::string_view content) {
    // Folders come first, so a path under a new folder can be written.
    QM_TRY_VOID(create_parent_folders(path));
    return replace_file(path, content);
}

std::expected<void, ContextError> write_landblock_file(const std::filesystem::path& directory, std::uint16_t landblock,
                                                       std::string_view content) {
    return write_file(directory / quillmere_scenery_format::landblock_file_name(landblock), content);
}

std::expected<void, ContextError> replace_landblock_file(const std::filesystem::path& directory,
                                                         std::uint16_t landblock, std::string_view content) {
    return replace_file(directory / quillmere_scenery_format::landblock_file_name(landblock), content);
}

}  // namespace quillmere_tool_support
