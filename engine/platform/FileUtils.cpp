#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace eng {

namespace {

std::string withTrailingSlash(const std::string& dir) {
    if (dir.empty()) return "./";
    if (dir.back() == '/') return dir;
    return dir + '/';
}

// True when the relative name never steps above its starting directory, judged on the text
// alone ("a/../b" is fine, "a/../../b" is not).
bool staysInside(const std::string& name) {
    int depth = 0;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + pos, end - pos);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        pos = end + 1;
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result; the destructor then has nothing left to do.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils = [] {
        FileUtils u;
        u.setWritablePath("./");
        return u;
    }();
    return utils;
}

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withTrailingSlash(dir); }

void FileUtils::setWritablePath(const std::string& dir) {
    std::error_code ec;
    // Absolute, so that its files are never taken for asset names.
    auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec).lexically_normal();
    writablePath_ = withTrailingSlash(ec ? dir : abs.string());
    ec.clear();
    if (std::filesystem::is_directory(writablePath_, ec)) return;
    std::filesystem::create_directories(writablePath_, ec);
    if (ec) {
        logError("FileUtils: cannot create writable directory %s: %s", writablePath_.c_str(),
                 ec.message().c_str());
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        logError("FileUtils: empty file name");
        return "";
    }
    if (name.front() == '/') return name;
    if (!staysInside(name)) {
        logError("FileUtils: refused %s: it leaves the asset root", name.c_str());
        return "";
    }
    return assetRoot_ + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::getFileData(const std::string& name, size_t maxBytes) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return getFileDataAtPath(path, maxBytes);
}

std::optional<std::string> FileUtils::getFileDataAtPath(const std::string& path, size_t maxBytes) const {
    if (path.empty()) {
        logError("FileUtils: empty file path");
        return std::nullopt;
    }
    // O_NONBLOCK keeps a FIFO in the asset tree from hanging the open; it is refused below.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        logError("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        logError("FileUtils: %s is not a regular file", path.c_str());
        return std::nullopt;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        logError("FileUtils: %s is too large (%lld bytes, limit %zu)", path.c_str(),
                 static_cast<long long>(st.st_size), maxBytes);
        return std::nullopt;
    }
    std::string data;
    data.resize(size_t(st.st_size));
    size_t got = 0;
    // The file may change size while it is read: read to the end, never past the limit.
    const size_t readLimit = maxBytes < SIZE_MAX ? maxBytes + 1 : SIZE_MAX;
    for (;;) {
        if (got == data.size()) {
            if (data.size() >= readLimit) break;
            data.resize(std::min(readLimit, std::max<size_t>(data.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            logError("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    if (got > maxBytes) {
        logError("FileUtils: %s is too large (limit %zu bytes)", path.c_str(), maxBytes);
        return std::nullopt;
    }
    data.resize(got);
    return data;
}

namespace {
std::function<void(const std::string&)> gCommitHook;
}  // namespace

void setCommitHook(std::function<void(const std::string& path)> hook) { gCommitHook = std::move(hook); }

bool writeFileAtomically(const std::string& path, const std::string& data) {
    if (path.empty() || path.back() == '/') {
        logError("writeFileAtomically: bad path \"%s\"", path.c_str());
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    std::string tmp = path + ".tmp.XXXXXX";
    Fd fd(::mkstemp(tmp.data()));
    if (fd.get() < 0) {
        logError("writeFileAtomically: cannot create a temporary file for %s: %s", path.c_str(),
                 std::strerror(errno));
        return false;
    }
    auto fail = [&](const char* step) {
        const int err = errno;
        ::unlink(tmp.c_str());
        logError("writeFileAtomically: %s failed for %s: %s", step, path.c_str(), std::strerror(err));
        return false;
    };

    // mkstemp creates the file 0600; keep the old file's permissions, or the usual ones.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd.get(), mode) != 0) return fail("fchmod");
    if (!writeAll(fd.get(), data.data(), data.size())) return fail("write");
    if (::fsync(fd.get()) != 0) return fail("fsync");
    if (fd.close() != 0) return fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");

    // The new content is in place; without this the rename itself may not survive a crash.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0) {
        logError("writeFileAtomically: cannot sync directory %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    if (gCommitHook) gCommitHook(path);
    return true;
}

}  // namespace eng
