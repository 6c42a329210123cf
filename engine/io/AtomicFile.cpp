#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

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
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string AtomicFile::TempPath(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    std::lock_guard lock(g_writeMutex);
    const std::string temp = TempPath(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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

std::optional<std::string> ReadFile(const std::string& path, std::string* error, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = Reason("cannot open", path);
        return std::nullopt;
    }
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = path + ": " + why;
        ::close(fd);
        return std::nullopt;
    };
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    if (size_t(st.st_size) > maxBytes)
        return refuse("is " + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are read");
    out.reserve(size_t(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Reason("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + size_t(n) > maxBytes) return refuse("grew past " + std::to_string(maxBytes) + " bytes while read");
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    return out;
}

}  // namespace bs
