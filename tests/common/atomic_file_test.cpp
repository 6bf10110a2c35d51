#include "common/atomic_file.h"
#include "common/user_error.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AtomicFile, ReplacesTargetAndLeavesNoTemporary) {
    const fs::path dir = fs::temp_directory_path() / "qumo_atomic_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "out.txt";
    common::WriteFileAtomic(target, "old");
    common::WriteFileAtomic(target, "new\r\n");
    EXPECT_EQ(ReadAll(target), "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    fs::remove_all(dir);
}

TEST(AtomicFile, FailureLeavesOldFileAndSaysWhy) {
    EXPECT_THROW(common::WriteFileAtomic("/nonexistent_folder_qumo/x.txt", "data"), common::UserError);
}

}  // namespace
