// Whether what was read of a file between two stamps is one state of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "dump_process.h"
#include "platform/common/file_stamp.h"

namespace {

TEST(FileStampTest, AChangeMadeWhileReadingIsSeenAndNoChangeIsNot) {
    ScratchDir dir;
    const std::string path = dir.File("image.z64");
    WriteFileBytes(path, std::string(4096, 'a'));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char byte = 0;
    EXPECT_TRUE(RanUnchanged(fd, [&] { ASSERT_EQ(pread(fd, &byte, 1, 0), 1); }));
    // Another program writes a byte in place while the file is read: same size, new times.
    EXPECT_FALSE(RanUnchanged(fd, [&] {
        const int writer = open(path.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(pwrite(writer, "b", 1, 100), 1);
        close(writer);
    }));
    // And one that cuts it.
    EXPECT_FALSE(RanUnchanged(fd, [&] { ASSERT_EQ(truncate(path.c_str(), 2048), 0); }));
    close(fd);
    bool ran = false;
    EXPECT_TRUE(RanUnchanged(kNoFile, [&] { ran = true; }));
    EXPECT_TRUE(ran);
}

} // namespace
