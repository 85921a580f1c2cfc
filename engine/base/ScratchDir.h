#pragma once
// A scratch directory for tests and tools: a new, unique folder under the system's temporary
// directory (mkdtemp), removed with everything in it when the object goes. Two runs on one
// machine, or two tests at once, never share one.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace eng {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "kwafe") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        if (keep_ || path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Leaves the folder behind (for a failed test's files).
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace eng
