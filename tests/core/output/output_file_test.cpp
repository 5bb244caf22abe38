// Safe writing: what ends up on disk after a write, a failed write and a discarded one, for
// new files, existing ones, symbolic links, long names and things that are not files.
#include "core/output/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the safe file writing against a real folder and judges it by what is on disk afterwards:
// contents, permission bits, and the full list of names. Most writes go through Write, which
// passes the outcome on as text, empty for success. The listing matters as much as the contents,
// since a leftover temporary would show up as an extra name. SetUp fixes the process-wide umask so
// that modes can be compared exactly, and TearDown puts it back.
class OutputFileTest : public TScratchFolderTest {
  protected:
    void SetUp() override {
        TScratchFolderTest::SetUp();
        // With 022 masked out, the usual creation mode 0666 becomes 0644, whatever umask the shell
        // running the tests has.
        OldMask = umask(022);
    }
    void TearDown() override {
        umask(OldMask);
        TScratchFolderTest::TearDown();
    }

    static void Create(const std::string& path, const std::string& text, mode_t mode) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the mode changes. chmod is used because it ignores the umask.
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
    }

    static mode_t ModeOf(const std::string& path) {
        // stat follows symbolic links, so a link's path gives its target's mode. The mask drops
        // the file type bits.
        struct stat status {};
        stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }

    // The names in the folder: no temporary may stay behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted for comparison with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Write(const std::string& path, const std::string& text) {
        return WriteOutputFile({path, false}, [&](std::FILE* file) {
            // With an item size of 1, fwrite returns the bytes taken, so a short write makes the
            // callback return false.
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
    }

    mode_t OldMask = 0;
};

TEST_F(OutputFileTest, ANewFileGetsTheUsualModeAndNothingElseIsLeft) {
    EXPECT_EQ(Write(PathOf("new.txt"), "picture"), "");
    EXPECT_EQ(Read(PathOf("new.txt")), "picture");
    EXPECT_EQ(ModeOf(PathOf("new.txt")), 0644u);
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(OutputFileTest, AnExistingFileIsReplacedAndKeepsItsMode) {
    // 0600 differs from the 0644 a new file gets, so a replacement that lost the old mode would be
    // noticed.
    Create(PathOf("old.txt"), "yesterday", 0600);
    EXPECT_EQ(Write(PathOf("old.txt"), "today"), "");
    EXPECT_EQ(Read(PathOf("old.txt")), "today");
    EXPECT_EQ(ModeOf(PathOf("old.txt")), 0600u);
    EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

TEST_F(OutputFileTest, ASymbolicLinkWritesItsTargetAndStays) {
    Create(PathOf("target.txt"), "old", 0640);
    // A relative target is resolved from the link's own folder. later.txt does not exist yet, so
    // writing through dangling.txt has to create it.
    fs::create_symlink("target.txt", Folder / "link.txt");
    fs::create_symlink("later.txt", Folder / "dangling.txt");
    EXPECT_EQ(Write(PathOf("link.txt"), "through the link"), "");
    EXPECT_EQ(Write(PathOf("dangling.txt"), "a new target"), "");
    EXPECT_TRUE(fs::is_symlink(Folder / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(Folder / "dangling.txt"));
    EXPECT_EQ(Read(PathOf("target.txt")), "through the link");
    EXPECT_EQ(ModeOf(PathOf("target.txt")), 0640u);
    EXPECT_EQ(Read(PathOf("later.txt")), "a new target");
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"dangling.txt", "later.txt", "link.txt", "target.txt"}));
}

// The longest name a file system takes: no temporary name may be derived from it.
TEST_F(OutputFileTest, TheLongestNameIsWrittenNewAndOverAnOldFile) {
    // 251 + 4 = 255 bytes, so even one added character would be too long.
    const std::string name = std::string(251, 'n') + ".png";
    EXPECT_EQ(Write(PathOf(name), "first"), "");
    EXPECT_EQ(Write(PathOf(name), "second"), "");
    EXPECT_EQ(Read(PathOf(name)), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{name});
}

TEST_F(OutputFileTest, AFailedOrDiscardedWriteKeepsTheOldFile) {
    Create(PathOf("keep.txt"), "good picture", 0644);
    const std::string failure = WriteOutputFile({PathOf("keep.txt"), false}, [](std::FILE* file) {
        std::fputs("half a pic", file);
        // The reported reason comes from errno, so it is set last, after fputs, which could change
        // it.
        errno = ENOSPC;
        return false;
    });
    EXPECT_EQ(failure, "cannot write " + PathOf("keep.txt") + ": No space left on device");
    {
        // The inner scope destroys the file object without a commit, before the old contents are
        // checked below.
        TOutputFile file;
        ASSERT_EQ(file.Open({PathOf("keep.txt"), false}), "");
        std::fputs("never committed", file.Stream());
    }
    EXPECT_EQ(Read(PathOf("keep.txt")), "good picture");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});
}

TEST_F(OutputFileTest, PlacesThatCannotTakeTheFileAreReported) {
    struct TCase {
        std::string Path;
        std::string Error;
    };
    const std::vector<TCase> cases = {
        {PathOf(""), "cannot write " + PathOf("") + ": Is a directory"},
        {PathOf("missing/x.png"),
         "cannot write " + PathOf("missing/x.png") + ": No such file or directory"},
        {"", "cannot write a file without a name"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Path);
        EXPECT_EQ(Write(row.Path, "x"), row.Error);
    }
    EXPECT_TRUE(Names().empty());
}

// A device is written in place: a full one reports the failure at the commit.
TEST_F(OutputFileTest, ADeviceIsWrittenInPlaceAndItsFailureReported) {
    EXPECT_EQ(Write("/dev/null", "nothing"), "");
    // /dev/full refuses each write with ENOSPC, while /dev/null accepts everything.
    EXPECT_EQ(Write("/dev/full", std::string(100000, 'x')),
              "cannot write /dev/full: No space left on device");
}

} // namespace
