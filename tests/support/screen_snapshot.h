// Tests on the screen leave a picture when they fail: put a SnapshotOnFailure into the test (or
// its fixture); when the test has failed by the time it goes, the screen surface is written to
// "<suite>.<test>.png" in the test's working directory, and the test's output names the file.
#pragma once

class SnapshotOnFailure {
public:
    SnapshotOnFailure() = default;
    SnapshotOnFailure(const SnapshotOnFailure &) = delete;
    SnapshotOnFailure &operator=(const SnapshotOnFailure &) = delete;
    ~SnapshotOnFailure();
};
