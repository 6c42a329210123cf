/*
 * Appends text to a regular file through one descriptor: open, check type and size, look at the
 * last byte, write, close. The checks use the open descriptor rather than the path, so they
 * describe the very file being written.
 */
#include "engine/io/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/AtomicFile.h"

namespace bs {

Result<Done> AppendLines(const std::string& path, std::string_view lines, size_t maxBytes, bool* endedLine) {
    if (endedLine) *endedLine = false;
    auto failWith = [&](ErrorKind kind, const std::string& why) {
        return Error{kind, path + ": " + why, path, {}, why};
    };
    // Read and write: the last byte tells whether the last line was finished. O_NONBLOCK: a pipe opens at
    // once (and is then refused) instead of waiting for a reader for ever.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        return failWith(ErrorKind::Io, code == EISDIR ? "is a folder, not a file" : std::string(std::strerror(code)));
    }
    // For failures while fd is open. Callers build the reason from errno before this runs, so
    // close cannot overwrite it.
    auto refuse = [&](ErrorKind kind, const std::string& why) {
        ::close(fd);
        return failWith(kind, why);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(ErrorKind::Io, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(ErrorKind::Io, NotAFile(st.st_mode));
    // Checks the size before the append, so the last accepted one may pass the limit: with
    // maxBytes 100, a 99-byte file still takes 10 more.
    if (size_t(st.st_size) >= maxBytes)
        return refuse(ErrorKind::Format,
                      "is " + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are kept");
    std::string out;
    // An empty file, or a last byte that cannot be read, counts as a finished line.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    if (last != '\n') {
        out += '\n';
        if (endedLine) *endedLine = true;
    }
    out.append(lines);
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk instead of looping
        // for ever.
        if (n <= 0)
            return refuse(ErrorKind::Io, std::string("cannot append: ") + std::strerror(n < 0 ? errno : ENOSPC));
        done += size_t(n);
    }
    // Uses failWith, since refuse would close fd a second time.
    if (::close(fd) != 0) return failWith(ErrorKind::Io, std::string("cannot append: ") + std::strerror(errno));
    return Done{};
}

}  // namespace bs
