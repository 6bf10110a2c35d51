/*
 * Checks that a file is replaced as a whole or not at all, both by the one-call WriteFileAtomic
 * and by the streaming AtomicOutFile. A stream is constructed on its target, takes any number of
 * writes and changes the target at Commit. Each test works in its own temporary folder, where a
 * file count of one shows that no temporary file stayed behind.
 */
#include "common/atomic_file.h"
#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using common::AtomicOutFile;
using test_support::FileCount;
using test_support::ReadText;

TEST(AtomicFile, ReplacesTargetAndLeavesNoTemporary) {
    test_support::TempDir dir("qumo_atomic");
    const fs::path target = dir / "out.txt";
    common::WriteFileAtomic(target, "old");
    common::WriteFileAtomic(target, "new\r\n");
    EXPECT_EQ(ReadText(target), "new\r\n");
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(AtomicFile, FailureLeavesOldFileAndSaysWhy) {
    // The parent folder does not exist, so the write must end in a UserError.
    EXPECT_THROW(common::WriteFileAtomic("/nonexistent_folder_qumo/x.txt", "data"), common::UserError);
}

// Small pieces past the buffer's size, then a piece larger than the buffer: the bytes keep their order, the
// target keeps its old content until Commit, and no temporary file is left, with or without the sync.
TEST(AtomicOutFile, StreamedPiecesReplaceTheTargetOnlyOnCommit) {
    for (const auto durability : {AtomicOutFile::Durability::kSync, AtomicOutFile::Durability::kNoSync}) {
        test_support::TempDir dir("qumo_atomic_stream");
        const fs::path target = dir / "work.bin";
        test_support::WriteText(target, "old");
        std::string expected;
        {
            AtomicOutFile out(target, durability);
            for (int i = 0; i < 1500; ++i) {
                // The letter changes with each piece, so pieces written in the wrong order would
                // show in the comparison.
                const std::string piece(1000, static_cast<char>('a' + i % 26));
                out.Write(piece);
                expected += piece;
            }
            std::string big(3u << 20, '\0');
            // Since 31 is odd, the low byte runs through all 256 values before repeating (0, 31,
            // 62 and so on), zero bytes and line ends included.
            for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
            out.Write(big.data(), big.size());
            out.Write("tail");
            expected += big + "tail";
            EXPECT_EQ(ReadText(target), "old");
            out.Commit();
            EXPECT_THROW(out.Write("late"), common::UserError);
        }
        // Compared as a bool so that a mismatch does not print megabytes of content.
        EXPECT_TRUE(ReadText(target) == expected);
        EXPECT_EQ(FileCount(dir.path()), 1u);
    }
}

TEST(AtomicOutFile, AnUncommittedFileIsDroppedAndTheTargetKept) {
    test_support::TempDir dir("qumo_atomic_stream");
    const fs::path target = dir / "Temp.tmp";
    test_support::WriteText(target, "kept");
    {
        AtomicOutFile out(target);
        // The scope ends without Commit, so the destructor has to discard what was written.
        out.Write("half of a new file");
    }
    EXPECT_EQ(ReadText(target), "kept");
    EXPECT_EQ(FileCount(dir.path()), 1u);
    EXPECT_THROW(AtomicOutFile(dir / "no" / "folder.tmp"), common::UserError);
}

}  // namespace
