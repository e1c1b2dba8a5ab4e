// DOS-style files: explicit positions, duplicates, drives and the critical-error record.
#include "platform/dos/file.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "../../document/temp_dir.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/directory.h"

namespace {

// Runs the DOS file layer against real files in a temporary folder. The tests read its return
// values, the bytes left on disk and the global criticalError variables, which the tests that
// check the flag clear beforehand. Three settings outlive a test body, namely the current folder,
// the drive table and the injected fault, so a test that changes one puts it back at its end.
TEST(DosFile, PositionsAreExplicitAndSharedByDuplicates) {
    TempDir dir;
    std::string name = dir.File("f.dat");
    int h = DosCreate(name.c_str());
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosWrite(h, "abcdef", 6), 6);
    EXPECT_EQ(DosTell(h), 6);
    // Overwrites bytes 1 and 2 of "abcdef", so the file holds "aXYdef" and keeps its length of 6.
    EXPECT_EQ(DosWriteAt(h, 1, "XY", 2), 2);
    EXPECT_EQ(DosTell(h), 6); // an explicit position leaves the handle's own
    // Three bytes are read into four, so the last stays zero and ends the string for EXPECT_STREQ.
    char b[4] = {};
    EXPECT_EQ(DosReadAt(h, 0, b, 3), 3);
    EXPECT_STREQ(b, "aXY");
    int d = DosDup(h);
    ASSERT_GE(d, 0);
    EXPECT_EQ(DosSeek(d, 2, DOS_SEEK_SET), 2);
    // The seek went through d, yet h moves with it: duplicates share one position.
    EXPECT_EQ(DosTell(h), 2);
    EXPECT_EQ(DosRead(h, b, 3), 3);
    EXPECT_EQ(std::string(b, 3), "Yde");
    // The position is 5 after reading "Yde", so a single byte is left; the short count is no
    // error, and the next read gives 0.
    EXPECT_EQ(DosRead(h, b, 3), 1);
    EXPECT_EQ(DosRead(h, b, 3), 0);
    EXPECT_EQ(DosSeek(h, -2, DOS_SEEK_END), 4);
    EXPECT_EQ(DosClose(d), 0);
    EXPECT_EQ(DosClose(h), 0);
}

// A name matches the file that is there in any case: opening, writing, renaming and deleting
// work on that file, by a host path and by a plain name in the current folder alike; a new file
// keeps the name as given.
TEST(DosFile, ANameInAnyCaseNamesTheFileThatIsThere) {
    TempDir dir;
    // The plain-name round needs the temporary folder as current folder, a setting of the whole
    // process.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    for (const std::string &folder : {dir.path.string() + "/", std::string()}) {
        SCOPED_TRACE(folder);
        WriteAll(dir.File("SQUARES.TKX"), {'o', 'l', 'd'});
        char b[4] = {};
        int h = DosOpen((folder + "squares.tkx").c_str(), DOS_OPEN_READ);
        ASSERT_GE(h, 0);
        EXPECT_EQ(DosRead(h, b, 3), 3);
        DosClose(h);
        h = DosCreate((folder + "Squares.tkx").c_str());
        ASSERT_GE(h, 0);
        EXPECT_EQ(DosWrite(h, "new", 3), 3);
        DosClose(h);
        // Read under the first spelling, the new content shows that DosCreate emptied the existing
        // file and made no second one beside it.
        EXPECT_EQ(ReadAll(dir.File("SQUARES.TKX")), (std::vector<uint8_t>{'n', 'e', 'w'}));
        EXPECT_EQ(DosRename((folder + "squares.tkx").c_str(), (folder + "Wing.TKX").c_str()), 0);
        EXPECT_TRUE(std::filesystem::exists(dir.path / "Wing.TKX"));
        EXPECT_EQ(DosDelete((folder + "WING.tkx").c_str()), 0);
        // An empty folder shows that no spelling left a second file, and gives the next round a
        // clean start.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    }
    std::filesystem::current_path(before);
}

TEST(DosFile, OrdinaryFailuresAreNoCriticalErrors) {
    TempDir dir;
    criticalErrorFlag = 0;
    EXPECT_EQ(DosOpen(dir.File("missing").c_str(), DOS_OPEN_READ), -1);
    EXPECT_EQ(criticalErrorFlag, 0);
}

// The direction matters for EIO, which becomes a read or a write fault; -1 marks an errno that is
// no critical error.
TEST(DosFile, ErrnoToCriticalErrorCode) {
    struct Case {
        int error;
        bool writing;
        int code;
    };
    const Case cases[] = {
        {EROFS, true, DOS_CE_WRITE_PROTECT},
        {ENXIO, false, DOS_CE_NOT_READY},
        {EIO, false, DOS_CE_READ_FAULT},
        {EIO, true, DOS_CE_WRITE_FAULT},
        {ESTALE, false, DOS_CE_GENERAL_FAILURE},
        {ENOENT, false, -1},
        {ENOSPC, true, -1},
        {EACCES, true, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DosCriticalErrorCode(c.error, c.writing), c.code) << "errno " << c.error;
}

TEST(DosFile, WriteFaultRecordsDriveAndCode) {
    TempDir dir;
    DosSetDrive(4, DOS_DRIVE_FIXED, "/"); // E: is a second name of the host's tree
    // Drives count from A = 0, so E: is 4; with "/" as its root the rest of the path is the host's
    // own.
    int h = DosCreate(("e:" + dir.File("f.dat")).c_str());
    ASSERT_GE(h, 0);
    criticalErrorFlag = 0;
    DosInjectWriteFault(4, EIO);
    // A partial write reports its count, 4 of 6 bytes, and leaves the flag clear; the fault
    // surfaces with the next write.
    EXPECT_EQ(DosWrite(h, "abcdef", 6), 4);
    EXPECT_EQ(criticalErrorFlag, 0);
    EXPECT_EQ(DosWrite(h, "ef", 2), -1);
    // Switched off before the checks and the close, so that the fault cannot reach later writes.
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(criticalErrorFlag, 1);
    EXPECT_EQ(criticalErrorCode, DOS_CE_WRITE_FAULT);
    EXPECT_EQ(criticalErrorDrive, 4); // E:
    DosClose(h);
    criticalErrorFlag = 0;
    DosResetDrives();
}

// The letter counts in either case, and a path without one belongs to drive 2, which is C:.
TEST(DosFile, PathDrive) {
    EXPECT_EQ(DosPathDrive("a:\\x"), 0);
    EXPECT_EQ(DosPathDrive("D:foo"), 3);
    EXPECT_EQ(DosPathDrive("/home/x"), 2);
    EXPECT_EQ(DosPathDrive(""), 2);
}

} // namespace
