#pragma once
// A folder of one test's own, made afresh for every run (mkdtemp under the
// temporary folder, TMPDIR when set), so that any number of test runs and
// checkouts on one machine never share a file.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

class TestFolder {
public:
    TestFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "quillmore-test-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a test folder in " + name);
        path_ = name;
    }
    ~TestFolder()
    {
        std::error_code error;
        // A test may leave a folder it made unreadable; make it removable.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
            if (entry.is_directory(error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(path_, error);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace test_support
