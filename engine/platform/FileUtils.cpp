/*
 * Resolves asset names to paths, reads whole files under a size cap, and replaces files in one
 * step through a temporary and a rename. A relative name is first judged on its text, then looked
 * up in the language folder, and otherwise placed under the asset root. Reads call the system
 * directly, while the atomic write goes through the installed FileOps, so a test can make a chosen
 * step fail. The paths sit in one shared FileUtils and the current FileOps in a global pointer;
 * the reset hook restores both.
 */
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
#include "engine/base/StateReset.h"

namespace eng {

namespace {

// An empty directory becomes "./" and not "/", so that joining a name to it stays relative to the
// current directory.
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
    // The bound is inclusive, so the part after the last '/' is handled too; pos then becomes
    // name.size() + 1 and the loop ends.
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + pos, end - pos);
        if (part == "..") {
            // Tested at each step, since the final depth alone would hide a detour: "../a" ends at
            // 0. "a/../../b" goes 1, 0, -1 and is refused at the second "..".
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            // Empty parts and "." add no depth; if they did, "a//../.." would pass.
            ++depth;
        }
        pos = end + 1;
    }
    return true;
}

// Repeats write until all bytes are taken, as one call may accept fewer than asked. On false,
// errno holds the reason for the caller to log.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = fileOps().write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no errno and could repeat forever, so it is turned into
            // an error with a reason.
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A descriptor closed when it goes; through fileOps() when it was opened there (a write).
class Fd {
public:
    explicit Fd(int fd, bool viaOps = false) : fd_(fd), viaOps_(viaOps) {}
    ~Fd() {
        // A negative value means either that the open failed or that close() has already run.
        if (fd_ >= 0) close();
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result; the destructor then has nothing left to do.
    int close() {
        const int r = viaOps_ ? fileOps().close(fd_) : ::close(fd_);
        // Cleared even when closing failed, so the destructor cannot close the same number again
        // after it has been given to another file.
        fd_ = -1;
        return r;
    }

private:
    int fd_;
    bool viaOps_;
};

FileOps g_systemOps;
// Never null, as setFileOps turns nullptr into the system's table. An installed object is not
// owned and must stay alive until it is replaced.
FileOps* g_ops = &g_systemOps;

}  // namespace

// mkstemp writes the chosen name into the string's own buffer, so the caller's variable holds the
// real path afterwards.
int FileOps::makeTemp(std::string& pathTemplate) { return ::mkstemp(pathTemplate.data()); }
ssize_t FileOps::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::openDir(const std::string& dir) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& fileOps() { return *g_ops; }

FileOps* setFileOps(FileOps* ops) {
    FileOps* old = g_ops;
    g_ops = ops ? ops : &g_systemOps;
    return old;
}

FileUtils& FileUtils::instance() {
    // Built once, on first use. Calling setWritablePath here makes the relative default absolute
    // before anyone can read it.
    static FileUtils utils = [] {
        FileUtils u;
        u.setWritablePath("./");
        return u;
    }();
    return utils;
}

namespace {
const ResetHook kResetPaths(ResetScope::Engine, reset_order::kPlatform, [] {
    FileUtils& u = FileUtils::instance();
    u.setAssetRoot("assets/");
    u.setWritablePath("./");
    u.setLanguageFolder("");
    setFileOps(nullptr);
});
}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withTrailingSlash(dir); }

void FileUtils::setWritablePath(const std::string& dir) {
    // For example, "saves/../x" with the current directory /home becomes "/home/x".
    std::error_code ec;
    // Absolute, so that its files are never taken for asset names.
    auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec).lexically_normal();
    writablePath_ = withTrailingSlash(ec ? dir : abs.string());
    ec.clear();
    if (std::filesystem::is_directory(writablePath_, ec)) return;
    std::filesystem::create_directories(writablePath_, ec);
    // The new path stays set even when the directory could not be made; the caller learns of it
    // from the log alone.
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
    if (!languageFolder_.empty()) {
        // Both prefixes end in '/', so plain joining works: "assets/" + "english/" + "ui/a.png".
        const std::string localized = assetRoot_ + languageFolder_ + name;
        struct stat st {};
        if (::stat(localized.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return localized;
    }
    // Returned without checking that the file exists; a missing one is reported when it is opened.
    return assetRoot_ + name;
}

void FileUtils::setLanguageFolder(const std::string& folder) {
    if (folder.empty()) {
        languageFolder_.clear();
        return;
    }
    // The folder itself must not climb out of the root any more than a name may.
    if (folder.front() == '/' || !staysInside(folder)) {
        logError("FileUtils: language folder %s refused: it leaves the asset root", folder.c_str());
        // A refused folder also drops the one set earlier, leaving the root alone to be searched.
        languageFolder_.clear();
        return;
    }
    languageFolder_ = withTrailingSlash(folder);
}

bool FileUtils::isFileExist(const std::string& name) const {
    // Checked here because fullPathForFilename would log an error for an empty name.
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

std::string FileUtils::fileStartAtPath(const std::string& path, size_t bytes) const {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    // Asking for 100 bytes of a 10-byte file makes a 10-byte buffer, so a large request costs no
    // extra memory.
    std::string data(std::min(bytes, size_t(st.st_size)), '\0');
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // The end of the file or an error keeps what has been read so far; the resize below cuts
        // off the rest.
        if (n <= 0) break;
        got += size_t(n);
    }
    data.resize(got);
    return data;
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
    // Asks the open descriptor, not the path, so the file checked is the one that gets read.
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
            // The limit is one byte above the cap, which tells a full file from an oversized one:
            // with maxBytes 10, reading 10 bytes and then the end passes, while an 11th byte is
            // refused below. The SIZE_MAX case keeps the + 1 from wrapping to 0.
            if (data.size() >= readLimit) break;
            // Room must be made before reading, because a zero-length read returns 0 and would
            // look like the end. A 10-byte file grows its buffer to 4096, and the next read then
            // finds the end.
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
    // "save.json" gives ".", "/save.json" gives "/", and "a/save.json" gives "a".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    // Kept beside the target because rename cannot cross file systems.
    std::string tmp = path + ".tmp.XXXXXX";
    FileOps& ops = fileOps();
    Fd fd(ops.makeTemp(tmp), true);
    if (fd.get() < 0) {
        logError("writeFileAtomically: cannot create a temporary file for %s: %s", path.c_str(),
                 std::strerror(errno));
        return false;
    }
    auto fail = [&](const char* step) {
        // Saved first, since unlink may overwrite errno before it is logged.
        const int err = errno;
        ops.unlink(tmp);
        logError("writeFileAtomically: %s failed for %s: %s", step, path.c_str(), std::strerror(err));
        return false;
    };

    // mkstemp creates the file 0600; keep the old file's permissions, or the usual ones.
    struct stat old {};
    // The mask drops the file type bits: 0100640 becomes 0640.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (ops.fchmod(fd.get(), mode) != 0) return fail("fchmod");
    if (!writeAll(fd.get(), data.data(), data.size())) return fail("write");
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (ops.fsync(fd.get()) != 0) return fail("fsync");
    // Closed by hand because the destructor would discard the result.
    if (fd.close() != 0) return fail("close");
    if (ops.rename(tmp, path) != 0) return fail("rename");

    // The new content is in place; without this the rename itself may not survive a crash.
    Fd dirFd(ops.openDir(dir), true);
    // Does not use fail(): after the rename there is no temporary left to remove. The commit hook
    // is skipped too.
    if (dirFd.get() < 0 || ops.fsync(dirFd.get()) != 0) {
        logError("writeFileAtomically: cannot sync directory %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    if (gCommitHook) gCommitHook(path);
    return true;
}

std::string folderOf(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

}  // namespace eng
