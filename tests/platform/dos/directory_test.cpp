// DOS drives and directories: paths resolved by name without regard to case and never above a
// drive's root, the directory search with its patterns, and drives without a disk.
#include "platform/dos/directory.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "../../document/temp_dir.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/file.h"

namespace {

// DosSetDrive counts drives from 0 for A, so 3 is D. The drive table and the critical error flag
// are global, so both are restored after each test, and the drive is unmapped before the temporary
// folder is destroyed with the fixture.
struct DosDirectory : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        // Drive D is the temporary folder; its names are mixed case on the host.
        DosSetDrive(3, DOS_DRIVE_FIXED, dir.path.string());
        std::filesystem::create_directories(dir.path / "Work" / "Sub");
        WriteAll(dir.File("Work/Wing.TKX"), {1, 2, 3});
        WriteAll(dir.File("Work/notes.txt"), {1});
        WriteAll(dir.File("Work/README"), {});
        WriteAll(dir.File("Work/.hidden"), {});
        criticalErrorFlag = 0;
    }
    void TearDown() override {
        DosResetDrives();
        criticalErrorFlag = 0;
    }
    // The names keep the order in which the search delivers them, so the callers check the sorting
    // too: "notes.txt" comes before "README" because case is ignored.
    std::vector<std::string> Names(const char *pattern, uint8_t attributes) {
        std::vector<DosFindEntry> entries;
        EXPECT_EQ(DosFindAll(pattern, attributes, entries), DOS_OK) << pattern;
        std::vector<std::string> names;
        for (const DosFindEntry &e : entries)
            names.push_back(e.name);
        return names;
    }
};

// The full path keeps the case as typed apart from the drive letter, while the host path takes the
// case found on disk. A last name that does not exist stays as typed, so a new file can be created
// there, and ".." at the root is dropped.
TEST_F(DosDirectory, PathsResolveWithoutCaseAndStayOnTheDrive) {
    struct Case {
        const char *dos;
        const char *full;
        std::string host;
    } cases[] = {
        {"d:\\work\\wing.tkx", "D:\\work\\wing.tkx", dir.File("Work/Wing.TKX")},
        {"D:/WORK/sub/../Wing.tkx", "D:\\WORK\\Wing.tkx", dir.File("Work/Wing.TKX")},
        {"d:\\..\\..\\work\\.\\new.tkx", "D:\\work\\new.tkx", dir.File("Work/new.tkx")},
        {"d:\\", "D:\\", dir.path.string()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DosFullPath(c.dos), c.full) << c.dos;
        EXPECT_EQ(DosHostPath(c.dos), c.host) << c.dos;
    }
    EXPECT_EQ(DosHostPath("q:\\x"), "") << "a drive the table does not know";
    EXPECT_EQ(DosFullPath("q:\\x"), "");
    // The file layer opens DOS paths through the same table.
    int h = DosOpen("D:\\WORK\\WING.TKX", DOS_OPEN_READ);
    EXPECT_GE(h, 0);
    DosClose(h);
}

// With attribute 0 only files are listed, so "Sub" is missing until directories are asked for.
// "*.*" and "readme.*" also match a name without an extension, and ".hidden" appears in none of
// the lists.
TEST_F(DosDirectory, SearchFindsFilesDirectoriesAndTheLabel) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names("d:\\work\\*.*", 0), (V{"notes.txt", "README", "Wing.TKX"}));
    EXPECT_EQ(Names("d:\\work\\*.tkx", 0), (V{"Wing.TKX"}));
    EXPECT_EQ(Names("d:\\work\\w?ng.*", 0), (V{"Wing.TKX"}));
    EXPECT_EQ(Names("d:\\work\\readme.*", 0), (V{"README"}));
    EXPECT_EQ(Names("d:\\work\\*.*", DOS_ATTR_DIRECTORY),
              (V{".", "..", "notes.txt", "README", "Sub", "Wing.TKX"}));
    EXPECT_EQ(Names("d:\\*.*", DOS_ATTR_DIRECTORY), (V{"Work"})) << "a root has no dot entries";
    std::vector<DosFindEntry> entries;
    ASSERT_EQ(DosFindAll("d:\\work\\wing.tkx", 0, entries), DOS_OK);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 3);
    EXPECT_EQ(entries[0].attribute & DOS_ATTR_DIRECTORY, 0);
    // A DOS date holds the years since 1980 in its top seven bits, hence the shift by 9.
    EXPECT_GE(entries[0].date >> 9, 2000 - 1980);
    EXPECT_EQ(DosFindAll("d:\\nowhere\\*.*", 0, entries), DOS_ERROR_PATH_NOT_FOUND);
    // The drive has no label yet, so a search for one ends as a search without a match, not as a
    // bad path.
    EXPECT_EQ(DosFindAll("d:\\*.*", DOS_ATTR_VOLUME, entries), DOS_ERROR_NO_MORE_FILES);
    // Setting the drive again replaces its entry, now with a disk present and a label. A label
    // search then returns the label alone, although the root also holds "Work".
    DosSetDrive(3, DOS_DRIVE_FIXED, dir.path.string(), true, "DATEN");
    EXPECT_EQ(Names("d:\\*.*", DOS_ATTR_VOLUME), (V{"DATEN"}));
    EXPECT_EQ(criticalErrorFlag, 0);
}

TEST_F(DosDirectory, DirectoriesAreMadeAndRemoved) {
    EXPECT_EQ(DosMakeDirectory("d:\\work\\NEU"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "Work" / "NEU"));
    // The second name differs only in case, so this fails only if existing names are looked up
    // without regard to case, even on a host that tells them apart.
    EXPECT_EQ(DosMakeDirectory("d:\\work\\neu"), -1) << "it is there already";
    EXPECT_EQ(DosRemoveDirectory("d:\\work"), -1) << "not empty";
    EXPECT_EQ(DosRemoveDirectory("d:\\work\\neu"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "Work" / "NEU"));
    EXPECT_EQ(DosRemoveDirectory("d:\\"), -1) << "a root cannot go";
}

TEST_F(DosDirectory, DriveProbesAndADriveWithoutDisk) {
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, dir.path.string(), false);
    DosSetDrive(7, DOS_DRIVE_NETWORK, dir.path.string());
    struct Case {
        uint8_t drive; // 0 = A
        int bios, removable;
        int32_t device;
    } cases[] = {
        {0, 2, 0, 0}, {1, 0, -1, -1}, {2, 3, 1, 0}, {3, 3, 1, 0}, {7, 3, 1, 0x1000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BiosDiskType(c.drive), c.bios) << int(c.drive);
        // The BIOS probe counts drives from 0 but the IOCTL calls count from 1, hence the + 1. The
        // removable answer is 0 for a drive with changeable disks, 1 for a fixed one and -1 for an
        // unknown drive. The network drive is told apart by bit 12 of the device word (0x1000).
        EXPECT_EQ(DosIoctlRemovable(uint8_t(c.drive + 1)), c.removable) << int(c.drive);
        EXPECT_EQ(DosIoctlDeviceWord(uint8_t(c.drive + 1)), c.device) << int(c.drive);
    }
    std::string current = "x";
    // Drive 1 is A here, as this call counts from 1, while criticalErrorDrive reports the same
    // drive as 0.
    EXPECT_EQ(DosGetCurrentDirectory(1, current), DOS_ERROR_FAIL);
    EXPECT_EQ(criticalErrorFlag, 1);
    EXPECT_EQ(criticalErrorCode, DOS_CE_NOT_READY);
    EXPECT_EQ(criticalErrorDrive, 0);
    // The flag is cleared so that the search below has to raise it itself.
    criticalErrorFlag = 0;
    std::vector<DosFindEntry> entries;
    EXPECT_EQ(DosFindAll("a:\\*.*", 0, entries), DOS_ERROR_FAIL);
    EXPECT_EQ(criticalErrorFlag, 1);
    // B is not in the table at all, which is an invalid drive and not a drive that is not ready.
    EXPECT_EQ(DosGetCurrentDirectory(2, current), DOS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosGetCurrentDirectory(4, current), DOS_OK);
    EXPECT_EQ(current, "") << "a further drive starts at its root";
    // C is the host's tree with the process's current directory.
    ASSERT_EQ(DosGetCurrentDirectory(3, current), DOS_OK);
    // DOS gives the current directory without a drive or leading backslash, so the host path loses
    // its first '/' before the others are turned round.
    std::string expected = std::filesystem::current_path().string().substr(1);
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(current, expected);
}

} // namespace
