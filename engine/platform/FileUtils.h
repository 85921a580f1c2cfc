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

    // An asset name resolved against the asset root. Absolute paths are returned unchanged.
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

    static constexpr size_t kDefaultMaxBytes = size_t(64) << 20;

private:
    std::string assetRoot_ = "assets/";
    std::string writablePath_ = "./";
};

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

}  // namespace eng
