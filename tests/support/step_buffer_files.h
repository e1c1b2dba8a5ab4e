// The undo and redo buffers on files in a fresh temporary folder, empty at the start and
// emptied and deleted at the end, the drawing's changed mark as it was.
#pragma once

#include "../document/temp_dir.h"
#include "document/globals.h"
#include "document/undo.h"
#include "support/saved_value.h"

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
    // The steps mark the drawing as changed; the mark goes back with the buffers.
    SavedValue<int16_t> savedModified{documentModified};
    TempDir dir;
};
