#pragma once
// Test support: a file layer that simulates a power loss during a save. It passes the calls of
// eng::FileOps to the system and counts them as steps; from the chosen step on every call fails
// (the process is as good as dead). powerLoss() then puts the folder back to what had reached
// the disk: file contents as of their last fsync, names as of the folder's last fsync. Every
// write not yet synced is dropped, the strictest a file system may be.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/platform/FileUtils.h"

namespace eng::testing {

class PowerLossFileOps : public FileOps {
public:
    // Watches the files of dir (their state now counts as on disk); `failFrom` is the first step
    // that fails, -1 for none. Installs itself until destroyed.
    PowerLossFileOps(std::string dir, int failFrom) : dir_(std::move(dir)), failFrom_(failFrom) {
        for (const auto& [name, ino] : listing()) {
            const int id = idOf(ino);
            std::ifstream in(dir_ + "/" + name, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            synced_[id] = ss.str();
            syncedNames_[name] = id;
        }
        previous_ = setFileOps(this);
    }
    ~PowerLossFileOps() override { setFileOps(previous_); }
    PowerLossFileOps(const PowerLossFileOps&) = delete;
    PowerLossFileOps& operator=(const PowerLossFileOps&) = delete;

    int steps() const { return steps_; }
    bool failed() const { return dead_; }

    // The folder as the disk holds it after the power comes back.
    void powerLoss() {
        namespace fs = std::filesystem;
        for (const auto& [name, ino] : listing()) fs::remove(dir_ + "/" + name);
        for (const auto& [name, id] : syncedNames_) {
            const auto it = synced_.find(id);
            std::ofstream(dir_ + "/" + name, std::ios::binary) << (it == synced_.end() ? std::string() : it->second);
        }
    }

    int makeTemp(std::string& t) override {
        if (!step()) return -1;
        const int fd = ::mkstemp(t.data());
        struct stat st {};
        // A new file: whatever an earlier file of this inode number held is not its content.
        if (fd >= 0 && ::fstat(fd, &st) == 0) ids_[st.st_ino] = nextId_++;
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override { return step() ? ::write(fd, data, size) : -1; }
    int fchmod(int fd, mode_t mode) override { return step() ? ::fchmod(fd, mode) : -1; }
    int close(int fd) override {
        // A close always releases the descriptor (as it does when the process dies).
        const bool ok = step();
        const int r = ::close(fd);
        return ok ? r : -1;
    }
    int openDir(const std::string& dir) override { return step() ? FileOps::openDir(dir) : -1; }
    int rename(const std::string& a, const std::string& b) override { return step() ? FileOps::rename(a, b) : -1; }
    int link(const std::string& a, const std::string& b) override { return step() ? FileOps::link(a, b) : -1; }
    int unlink(const std::string& p) override { return step() ? FileOps::unlink(p) : -1; }
    int fsync(int fd) override {
        if (!step()) return -1;
        const int r = ::fsync(fd);
        struct stat st {};
        if (r != 0 || ::fstat(fd, &st) != 0) return r;
        if (S_ISDIR(st.st_mode)) {
            syncedNames_.clear();
            for (const auto& [name, ino] : listing()) syncedNames_[name] = idOf(ino);
        } else {
            std::string data(size_t(st.st_size), '\0');
            if (::pread(fd, data.data(), data.size(), 0) == ssize_t(data.size())) synced_[idOf(st.st_ino)] = data;
        }
        return r;
    }

private:
    bool step() {
        if (!dead_ && failFrom_ >= 0 && steps_ >= failFrom_) dead_ = true;
        if (dead_) {
            errno = EIO;
            return false;
        }
        ++steps_;
        return true;
    }
    std::map<std::string, ino_t> listing() const {
        std::map<std::string, ino_t> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) out[e.path().filename().string()] = st.st_ino;
        }
        return out;
    }
    int idOf(ino_t ino) {
        const auto it = ids_.find(ino);
        if (it != ids_.end()) return it->second;
        return ids_[ino] = nextId_++;
    }

    std::string dir_;
    int failFrom_;
    int steps_ = 0;
    bool dead_ = false;
    FileOps* previous_ = nullptr;
    int nextId_ = 0;
    std::map<ino_t, int> ids_;                  // the files seen, by inode number
    std::map<int, std::string> synced_;         // their contents as on disk
    std::map<std::string, int> syncedNames_;    // the folder as on disk
};

}  // namespace eng::testing
