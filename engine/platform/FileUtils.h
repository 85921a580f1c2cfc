#pragma once
// File access for the game: the read-only asset tree (names relative to the asset root) and the
// writable directory for saves. Reads are whole-file and size-capped. Everything the game and
// the backends load (data, images, fonts, sounds) comes through here as bytes, so the asset tree
// can live somewhere other than a plain folder (an archive, an Android package) by changing this
// class alone.
//
// Threads: the reads (fullPathForFilename, isFileExist, getFileData, getFileDataAtPath) keep no
// state of their own and may run on any thread, such as the texture loader. setAssetRoot and
// setWritablePath are for start-up (and test set-up), before any other thread reads.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    void setAssetRoot(const std::string& dir);      // stored with a trailing '/'
    const std::string& getAssetRoot() const { return assetRoot_; }
    // Stored absolute with a trailing '/'; created (with its parents) when missing.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    // A folder under the asset root ("english/") searched before the root itself, as a phone
    // picks resources by locale: an asset found there is used in place of the default one.
    // "" (the default) searches the root alone. For start-up, like setAssetRoot.
    void setLanguageFolder(const std::string& folder);
    const std::string& getLanguageFolder() const { return languageFolder_; }

    // An asset name resolved against the asset root (the language folder first, when one is set
    // and holds the name). Absolute paths are returned unchanged.
    // A relative name that would climb out of the root ("..") resolves to "" and is logged.
    std::string fullPathForFilename(const std::string& name) const;
    // True for an existing regular file; the name may be relative to the asset root or absolute.
    bool isFileExist(const std::string& name) const;
    // The whole file, or nullopt (logged) when it is missing, unreadable or larger than maxBytes.
    std::optional<std::string> getFileData(const std::string& name,
                                           size_t maxBytes = kDefaultMaxBytes) const;
    // The same for a path fullPathForFilename has already resolved (or any absolute path): it is
    // not resolved again and reads no member, so the loader thread never sees the root change.
    std::optional<std::string> getFileDataAtPath(const std::string& path,
                                                 size_t maxBytes = kDefaultMaxBytes) const;

    // Up to `bytes` from the start of a resolved path's regular file (a header); "" when it
    // cannot be read. Logs nothing: a hint, not a load.
    std::string fileStartAtPath(const std::string& path, size_t bytes) const;

    static constexpr size_t kDefaultMaxBytes = size_t(64) << 20;

private:
    std::string assetRoot_ = "assets/";
    std::string writablePath_ = "./";
    std::string languageFolder_;
};

// The system calls through which the writable directory is changed (saves, their backups, the
// sweep of temporaries). Tests install their own to inject faults such as a power loss at a
// chosen step; the default passes each call to the system. Each returns what its call does
// (-1 with errno set on failure).
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int makeTemp(std::string& pathTemplate);  // mkstemp: "XXXXXX" at the end is replaced
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int openDir(const std::string& dir);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
};

FileOps& fileOps();
// Installs ops (nullptr: the system's again) and returns the one it replaces. For tests, while
// no other thread writes.
FileOps* setFileOps(FileOps* ops);

// Writes data to path through a temporary file in the same directory: written, fsync'ed and
// closed with every result checked, renamed over path, then the directory fsync'ed. On any
// failure the old file is untouched, the temporary removed, the reason logged, and false returned.
// The one exception is a failed directory fsync: the new file is already in place, but since it
// may not survive a crash, false is returned (logged) all the same.
bool writeFileAtomically(const std::string& path, const std::string& data);

// Called on the writing thread after every writeFileAtomically that succeeded, with its path: a
// platform whose files stay in memory until it commits them (the web build's IndexedDB) commits
// them at once, so a save is kept even if the page closes right after it. None by default.
void setCommitHook(std::function<void(const std::string& path)> hook);

// The folder part of a path, up to and including its last '/'; empty for a bare name.
std::string folderOf(const std::string& path);

}  // namespace eng
