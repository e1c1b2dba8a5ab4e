// Undo and redo: two buffers of typed steps whose records lie in the temporary files
// "undo.tmp" and "redo.tmp".
//
// Recording a change opens a step in the undo buffer (J8_UNDOBUFFER::Add) and appends its
// records to "undo.tmp" at the file's position. Undoing applies a step's records backwards and,
// while doing so, writes the records of the opposite step into "redo.tmp", where the redo
// buffer registered it; redoing does the same the other way. An undone step's place in its
// file is overwritten by the next step. Records name objects by id, never by position; lists
// of ids end with id 0. Recording a new step keeps the redo buffer.
//
// A write that fails on a temporary file drops the step it belonged to and is reported with
// message 7; the drawing in memory is not touched by that.
#pragma once

#include <cstdint>
#include <string>

#include "document/point.h"
#include "platform/kit/list.h"

class CutObject;

// The main window's items that show a step buffer: its menu item (650 undo, 651 redo) and its
// tool-bar button (669, 670). A buffer sets the menu item's text and whether both items can be
// chosen, then has them shown. The program installs the hooks; a null hook does nothing.
struct StepBufferItems {
    void (*setText)(int number, const char *text) = nullptr;
    void (*setSelectable)(int number, bool selectable) = nullptr;
    void (*show)(int number) = nullptr;
};
extern StepBufferItems stepBufferItems;

// Common base: the temporary file with raw reads and writes at its current position.
class J8_UNDO_REDO {
public:
    explicit J8_UNDO_REDO(const char *defaultName);
    ~J8_UNDO_REDO();
    J8_UNDO_REDO(const J8_UNDO_REDO &) = delete;
    J8_UNDO_REDO &operator=(const J8_UNDO_REDO &) = delete;

    // Creates (or truncates) the file; the buffers open their default name on first use.
    bool Open(const char *path);
    // Closes the file and deletes it.
    void CloseAndDelete();
    int Handle();
    const std::string &FileName() const { return fileName; }

    void WriteShort(int16_t v);
    void WriteLong(uint32_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBox(const Box &b);
    // Short reads give zeros.
    int16_t ReadShort();
    uint32_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    Box ReadBox();
    int32_t Tell();
    void Seek(int32_t position);

    // Set by a write that did not reach the file; cleared by the buffer that reports it.
    bool writeFailed = false;

private:
    void WriteRaw(const void *bytes, int n);
    void ReadRaw(void *bytes, int n);
    int handle = -1;
    std::string defaultName;
    std::string fileName;
};

class UndoEntry : public UI_ELEMENT {
public:
    UndoEntry(const char *text, int16_t type, int32_t position);
    UndoEntry *Next() const { return static_cast<UndoEntry *>(UI_ELEMENT::Next()); }
    UndoEntry *Previous() const { return static_cast<UndoEntry *>(UI_ELEMENT::Previous()); }

    std::string text; // empty: the step has no description
    bool hasText;
    int16_t type;
    int32_t position; // where the step's records begin
};

// What the undo and redo buffers share; they differ in their file, texts and items.
class J8_STEP_BUFFER : public J8_UNDO_REDO, public UI_LIST {
public:
    J8_STEP_BUFFER(const char *fileName, const char *word, const char *keys, int menuItem,
                   int toolItem);
    ~J8_STEP_BUFFER() override;

    UndoEntry *First() const { return static_cast<UndoEntry *>(UI_LIST::First()); }
    UndoEntry *Last() const { return static_cast<UndoEntry *>(UI_LIST::Last()); }

    // Opens a step; the caller then writes its records.
    void Add(const char *text, int16_t type);
    // Reserves bytes for a value known later (a point count), and fills them in.
    void Reserve(int bytes);
    void Patch(int16_t value);
    // Takes back the last step without applying it.
    void Drop();
    virtual void Clear();
    // Applies one step's records; 1 or 0 as the step type gives, -1 for an unknown type.
    virtual int Apply(UndoEntry *entry) = 0;
    // Applies the last step and moves it to the other buffer; -1 when there is none.
    int StepBack();

    const char *MenuText() const { return menuText; }
    int16_t StepCount() const { return stepCount; }

    // The other buffer, which receives the opposite steps.
    J8_STEP_BUFFER *opposite = nullptr;

    // After a step was written: a failed write into this buffer's file drops the step and is
    // reported; true when the step is whole.
    bool CheckWrite();

protected:
    void RemoveLast();
    void SetItemText();
    void SetItemsSelectable(bool selectable) const;
    // The menu item and the tool button show whether there is a step to take.
    void ShowItems() const;

    int32_t stepPosition = 0;
    int16_t stepCount = 0;
    int32_t reservedPosition = 0;
    char menuText[40] = "";

private:
    const char *word; // "undo" or "redo"
    const char *keys; // "/ALT-BS" or "/^BS"
    int menuItem, toolItem;
};

class J8_UNDOBUFFER : public J8_STEP_BUFFER {
public:
    J8_UNDOBUFFER();
    int Apply(UndoEntry *entry) override;
};

class J8_REDOBUFFER : public J8_STEP_BUFFER {
public:
    J8_REDOBUFFER();
    int Apply(UndoEntry *entry) override;
};

extern J8_UNDOBUFFER undoBuffer;
extern J8_REDOBUFFER redoBuffer;

// Applies the records of a step of the type from one file while writing the opposite step
// into the other (undo_steps.cpp); the result as J8_STEP_BUFFER::Apply.
int ApplyUndoStep(int16_t type, bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to);

// Restores the layers of a deleted-layer section read from the file.
void RestoreDeletedLayers(J8_UNDO_REDO &from);
// Purges the layers left without users into the file as a deleted-layer section.
void PurgeLayersInto(J8_UNDO_REDO &to);

// Mirrors the drawing left-right within the block: the B face's offset, every element about the
// A face's lower edge with its point order kept, and the layers' stored points that are set.
// Applied twice it gives the drawing back, which is how its undo step (type 28) undoes it.
void MirrorDrawingInBlock();

// Writes an object's record (save mode 1), with its kind word in front when asked.
void WriteObjectRecord(J8_UNDO_REDO &to, CutObject *object, bool withKind);

// Message numbers of the undo code.
constexpr int16_t kMsgTempFileError = 7;
