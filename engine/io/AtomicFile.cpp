#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// A page keeps its saved data in the browser's storage (web/shell.html mounts it): each finished write
// is copied there, so that it survives a reload.
EM_JS(void, bs_saved_data_changed, (), {
    if (Module.bandstageSavedDataChanged) Module.bandstageSavedDataChanged();
});
#endif

namespace bs {

namespace {

// One temporary name per process: concurrent writes from our own threads take turns.
std::mutex g_writeMutex;

// Reads errno, so it must be called before close, unlink or anything else that can change it.
std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

bool Fail(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    else
        Log::Error("Couldn't write a file: " + reason);
    return false;
}

// Makes the rename itself durable; file systems that cannot sync a folder are not an error.
void SyncFolderOf(const std::string& path) {
    // "a/b.json" gives "a", "/b.json" gives "/" and "b.json" gives ".".
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string NotAFile(unsigned mode) {
    return S_ISDIR(mode)    ? "is a folder, not a file"
           : S_ISFIFO(mode) ? "is a named pipe, not a file"
                            : "is not a regular file";
}

std::string AtomicFile::TempPath(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    std::lock_guard lock(g_writeMutex);
    // Only a file replaces a file: a folder, a pipe or a device in its place is someone else's, and left.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return Fail(error, "cannot replace '" + path + "': " + NotAFile(existing.st_mode));
    const std::string temp = TempPath(path);
    // A leftover of a killed run (or anything else under that name) goes first: the new file is ours alone,
    // and opening it never waits on a pipe.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, Reason("cannot create", temp));
    auto abandon = [&](const std::string& reason) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, reason);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(Reason("cannot write", temp));
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return abandon(Reason("cannot flush", temp));
    if (::close(fd) != 0) {
        std::string reason = Reason("cannot close", temp);
        ::unlink(temp.c_str());
        return Fail(error, reason);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string reason = Reason("cannot replace", path);
        ::unlink(temp.c_str());
        return Fail(error, reason);
    }
    SyncFolderOf(path);
#ifdef __EMSCRIPTEN__
    bs_saved_data_changed();
#endif
    return true;
}

bool AtomicFile::Remove(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::unlink(path.c_str()) != 0) return false;
    SyncFolderOf(path);
#ifdef __EMSCRIPTEN__
    bs_saved_data_changed();
#endif
    return true;
}

Result<Done> AtomicFile::Save(const std::string& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) return Error::In(ErrorKind::Io, path, "cannot create the folder (" + ec.message() + ")");
    std::string error;
    if (!Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
        return Error{ErrorKind::Io, error, path, {}, error};
    return Done{};
}

Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
    auto fail = [&](std::string message, std::string why) {
        return Error{ErrorKind::Io, std::move(message), path, {}, std::move(why)};
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        return fail("cannot open '" + path + "': " + why, why);
    }
    auto refuse = [&](const std::string& why) {
        ::close(fd);
        return fail(path + ": " + why, why);
    };
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(NotAFile(st.st_mode));
    // Larger than anything the caller reads is not what it claims to be: refused before a byte is read.
    if (size_t(st.st_size) > maxBytes) {
        ::close(fd);
        std::string why =
            "is " + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are read";
        return Error{ErrorKind::Format, path + ": " + why, path, {}, why};
    }
    // Read straight into the string, sized by the file; then on in blocks, for a file that grew while
    // read or one that does not know its size (st_size 0).
    out.resize(size_t(st.st_size));
    size_t done = 0;
    auto failed = [&]() {
        std::string reason = Reason("cannot read", path), why = std::strerror(errno);
        ::close(fd);
        return fail(reason, why);
    };
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed();
        if (n == 0) break;
        done += size_t(n);
    }
    out.resize(done);
    for (;;) {
        const size_t at = out.size();
        if (at >= maxBytes) {
            char probe;
            ssize_t n = ::read(fd, &probe, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed();
            if (n > 0) return refuse("grew past " + std::to_string(maxBytes) + " bytes while read");
            break;
        }
        // Room for what may follow, in steps that grow with the file (a small one pays for no large block).
        out.resize(std::min(maxBytes, at + std::clamp<size_t>(at / 8, 4 * 1024, 64 * 1024)));
        ssize_t n = ::read(fd, out.data() + at, out.size() - at);
        const bool interrupted = n < 0 && errno == EINTR;
        if (n < 0 && !interrupted) return failed();
        out.resize(at + size_t(n > 0 ? n : 0));
        if (n == 0) break;
    }
    ::close(fd);
    return out;
}

std::optional<std::string> ReadFile(const std::string& path, std::string* error, size_t maxBytes) {
    Result<std::string> read = ReadWholeFile(path, maxBytes);
    if (!read) {
        if (error) *error = read.error().message;
        return std::nullopt;
    }
    return std::move(read).value();
}

}  // namespace bs
