// The undo and redo buffers on files in a fresh temporary folder, empty at the start and
// emptied and deleted at the end.
#pragma once

#include "../document/temp_dir.h"
#include "document/undo.h"

class StepBufferFiles {
public:
    StepBufferFiles() {
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
    }
    ~StepBufferFiles() {
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    StepBufferFiles(const StepBufferFiles &) = delete;
    StepBufferFiles &operator=(const StepBufferFiles &) = delete;

private:
    TempDir dir;
};
