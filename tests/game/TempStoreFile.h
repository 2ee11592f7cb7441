#pragma once
// A store file in a throw-away folder, so tests can check that a write reached the file: Reopen()
// drops every unflushed write, as the end of the process would.
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium::testing {

class TempStoreFile {
public:
    TempStoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "podium-progress-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        m_Dir = pattern;
        EXPECT_TRUE(Store::Open(Path()));
    }
    ~TempStoreFile() {
        Store::Close();
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }
    TempStoreFile(const TempStoreFile&) = delete;
    TempStoreFile& operator=(const TempStoreFile&) = delete;

    std::string Path() const { return (m_Dir / "podium.db").string(); }
    void Reopen() const {
        Store::Close();
        ASSERT_TRUE(Store::Open(Path()));
    }

private:
    ScopedMemoryStore m_Scope; // puts back the store in use before this test
    std::filesystem::path m_Dir;
};

} // namespace podium::testing
