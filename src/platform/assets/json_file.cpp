/*
 * Replaces small files as a whole and moves damaged ones out of the way. A save clears temporary
 * files left by earlier ones, writes its own beside the target, flushes it and renames it into
 * place; the order of these steps is what protects the old contents. A failure before the rename
 * removes the new temporary file and returns false with a log line.
 */
#include "platform/assets/json_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/assets/asset_store.h"
#include "platform/core/corrupt_name.h"
#include "platform/core/data_directory.h"
#include "platform/core/log.h"

namespace Platform {

namespace {
// Temporary files of saves that were killed before their rename: <name>.tmp and <name>.tmp-<n>.
void RemoveLeftovers(const std::filesystem::path& file, const std::filesystem::path& ours) {
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be listed; it means the current
    // directory.
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = file.filename().string() + ".tmp";
    for (auto it = std::filesystem::directory_iterator(directory, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || it->path() == ours) continue;
        // After the prefix the name must end or go on with a dash. For save.json this takes
        // save.json.tmp and save.json.tmp-123 but leaves save.json.tmpl alone.
        if (name.size() != prefix.size() && name[prefix.size()] != '-') continue;
        std::error_code removed;
        // Uses its own error code, so a file that cannot be removed does not end the loop, which
        // stops when ec is set.
        if (it->is_regular_file(removed)) std::filesystem::remove(it->path(), removed);
    }
}
}  // namespace

// Renames the damaged file to a free name. Having no free name and failing to rename end the same
// way, in the second log line and an empty result; the file is then still in place.
std::optional<std::filesystem::path> JsonFile::SetAside(const std::filesystem::path& file, const std::string& problem) {
    if (const auto candidate = FreeCorruptName(file)) {
        std::error_code ec;
        std::filesystem::rename(file, *candidate, ec);
        if (!ec) {
            Log::Error(Format("JsonFile: {0} is damaged ({1}); kept it as {2} and started from the defaults",
                              file.string(), problem, candidate->string()));
            return candidate;
        }
    }
    Log::Error(Format("JsonFile: {0} is damaged ({1}) and could not be kept aside; started from the defaults",
                      file.string(), problem));
    return std::nullopt;
}

bool JsonFile::WriteAtomically(const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    // A failure here is not checked, because opening the temporary file then fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Beside the target, because rename cannot move a file across file systems. The process id
    // keeps the names of different processes apart.
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    RemoveLeftovers(file, temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(Format("JsonFile: cannot write {0}: {1}", temporary.string(), std::strerror(errno)));
        return false;
    }
    size_t written = 0;
    // write may take less than it was given. If 4096 of 10000 bytes are accepted, the next call
    // starts at offset 4096 and asks for the other 5904.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            Log::Error(Format("JsonFile: cannot write {0}: {1}", temporary.string(), std::strerror(errno)));
            ::close(fd);
            std::filesystem::remove(temporary, ec);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Must happen before the rename. Otherwise a power cut could leave the final name pointing to
    // contents that never reached the disk.
    const bool synced = !SyncedWrites() || ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), file.c_str()) != 0) {
        Log::Error(Format("JsonFile: cannot replace {0}: {1}", file.string(), std::strerror(errno)));
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Make the rename itself durable.
    if (!SyncedWrites()) return true;
    // The new name is an entry in the directory, so the directory needs its own fsync. Its failure
    // does not change the result, since the file has already been replaced.
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool JsonFile::ReadWhole(const std::filesystem::path& file, std::string& text) {
    return AssetStore::ReadFile(file, text);
}

}  // namespace Platform
