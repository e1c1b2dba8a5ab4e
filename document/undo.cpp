// The undo and redo buffers over their temporary files.
#include "document/undo.h"
#include "document/document_ui.h"

#include <cstdio>
#include <cstring>

#include "document/byte_order.h"
#include "document/cut_object.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "platform/dos/file.h"

// Keeps undo and redo steps as list entries in memory while their records lie in one temporary
// file per buffer. Add registers an entry at the current file position, the caller writes the
// records after it, and CheckWrite settles whether the step stays. StepBack registers the step in
// the opposite buffer, applies its records and rewinds, so both files behave like stacks whose top
// is the file position. Code that moves this position must put it back before the next step is
// recorded.
StepBufferItems stepBufferItems;

J8_UNDOBUFFER undoBuffer;
J8_REDOBUFFER redoBuffer;

J8_UNDO_REDO::J8_UNDO_REDO(const char *name) : defaultName(name) {}

J8_UNDO_REDO::~J8_UNDO_REDO() {
    CloseAndDelete();
}

bool J8_UNDO_REDO::Open(const char *path) {
    // The old file goes first, since its deletion still needs the name that the next line
    // overwrites.
    CloseAndDelete();
    fileName = path;
    handle = DosCreate(path);
    return handle >= 0;
}

void J8_UNDO_REDO::CloseAndDelete() {
    if (handle < 0) return;
    DosClose(handle);
    DosDelete(fileName.c_str());
    handle = -1;
}

int J8_UNDO_REDO::Handle() {
    // A failed open leaves the handle negative, so the next access tries again.
    if (handle < 0) Open(defaultName.c_str());
    return handle;
}

void J8_UNDO_REDO::WriteRaw(const void *bytes, int n) {
    // A short write counts as a failure too, and the flag stays set through later successful
    // writes until CheckWrite clears it.
    if (DosWrite(Handle(), bytes, n) != n) writeFailed = true;
}

void J8_UNDO_REDO::ReadRaw(void *bytes, int n) {
    int32_t got = DosRead(Handle(), bytes, n);
    if (got < 0) got = 0;
    // If 4 bytes are wanted and 1 arrives, the other 3 become zero; at the end of the file an id
    // therefore reads as 0, which ends an id list.
    if (got < n) std::memset(static_cast<uint8_t *>(bytes) + got, 0, size_t(n - got));
}

void J8_UNDO_REDO::WriteShort(int16_t v) {
    uint8_t b[2];
    PutLE16(b, uint16_t(v));
    WriteRaw(b, 2);
}
void J8_UNDO_REDO::WriteLong(uint32_t v) {
    uint8_t b[4];
    PutLE32(b, v);
    WriteRaw(b, 4);
}
void J8_UNDO_REDO::WriteFloat(float v) {
    WriteLong(FloatBits(v));
}
void J8_UNDO_REDO::WriteDouble(double v) {
    uint8_t b[8];
    PutLE64(b, DoubleBits(v));
    WriteRaw(b, 8);
}
void J8_UNDO_REDO::WriteBox(const Box &b) {
    WriteFloat(b.left);
    WriteFloat(b.top);
    WriteFloat(b.right);
    WriteFloat(b.bottom);
}
int16_t J8_UNDO_REDO::ReadShort() {
    uint8_t b[2];
    ReadRaw(b, 2);
    return int16_t(GetLE16(b));
}
uint32_t J8_UNDO_REDO::ReadLong() {
    uint8_t b[4];
    ReadRaw(b, 4);
    return GetLE32(b);
}
float J8_UNDO_REDO::ReadFloat() {
    return FloatFromBits(ReadLong());
}
double J8_UNDO_REDO::ReadDouble() {
    uint8_t b[8];
    ReadRaw(b, 8);
    return DoubleFromBits(GetLE64(b));
}
Box J8_UNDO_REDO::ReadBox() {
    Box b;
    // Separate statements fix the reading order, which must match WriteBox.
    b.left = ReadFloat();
    b.top = ReadFloat();
    b.right = ReadFloat();
    b.bottom = ReadFloat();
    return b;
}
int32_t J8_UNDO_REDO::Tell() {
    return DosTell(Handle());
}
void J8_UNDO_REDO::Seek(int32_t position) {
    DosSeek(Handle(), position, DOS_SEEK_SET);
}

UndoEntry::UndoEntry(const char *t, int16_t ty, int32_t pos)
    : text(t ? t : ""), hasText(t != nullptr), type(ty), position(pos) {}

J8_STEP_BUFFER::J8_STEP_BUFFER(const char *fileName, const char *w, const char *k, int menu,
                               int tool)
    : J8_UNDO_REDO(fileName), word(w), keys(k), menuItem(menu), toolItem(tool) {}

J8_STEP_BUFFER::~J8_STEP_BUFFER() {
    Destroy();
}

void J8_STEP_BUFFER::SetItemText() {
    if (!stepBufferItems.setText) return;
    char text[64];
    // A set menuText already starts with the word, so the bare word serves only while it is empty.
    std::snprintf(text, sizeof text, "%s %s", menuText[0] ? menuText : word, keys);
    stepBufferItems.setText(menuItem, text);
}

void J8_STEP_BUFFER::SetItemsSelectable(bool selectable) const {
    if (!stepBufferItems.setSelectable) return;
    stepBufferItems.setSelectable(menuItem, selectable);
    stepBufferItems.setSelectable(toolItem, selectable);
}

void J8_STEP_BUFFER::Add(const char *text, int16_t type) {
    stepPosition = Tell();
    UI_LIST::Add(new UndoEntry(text, type, stepPosition));
    // A step without text joins the list but leaves the count and the menu as they were.
    if (text) {
        stepCount++;
        // The menu text holds 39 characters; a longer description is cut.
        std::snprintf(menuText, sizeof menuText, "%s #%d : %s", word, stepCount, text);
        SetItemText();
        SetItemsSelectable(true);
        ShowItems();
    }
    documentModified = 1;
}

void J8_STEP_BUFFER::Reserve(int bytes) {
    // Only one reservation is remembered, so Patch must come before the next Reserve.
    reservedPosition = Tell();
    for (int i = 0; i < bytes; i++)
        DosWrite(Handle(), "", 1);
}

void J8_STEP_BUFFER::Patch(int16_t value) {
    int32_t here = Tell();
    Seek(reservedPosition);
    WriteShort(value);
    // Going back to the saved position lets later records follow on behind those already written.
    Seek(here);
}

void J8_STEP_BUFFER::Clear() {
    Destroy();
    stepPosition = 0;
    stepCount = 0;
    Seek(0);
    menuText[0] = 0;
    SetItemText();
    SetItemsSelectable(false);
    ShowItems();
}

void J8_STEP_BUFFER::ShowItems() const {
    if (!stepBufferItems.show) return;
    stepBufferItems.show(menuItem);
    stepBufferItems.show(toolItem);
}

// Unlinks the last entry; an empty buffer is cleared, else the menu text counts one step less.
void J8_STEP_BUFFER::RemoveLast() {
    // The list must not be empty here; Drop and StepBack check that first.
    UndoEntry *last = Last();
    UI_LIST::Remove(last);
    delete last;
    if (!First()) {
        Clear();
        return;
    }
    // Undescribed steps are passed over: after "#3" is removed, the nearest described step before
    // it shows as "#2".
    for (UndoEntry *e = Last(); e; e = e->Previous()) {
        if (!e->hasText) continue;
        stepCount--;
        std::snprintf(menuText, sizeof menuText, "%s #%d : %s", word, stepCount, e->text.c_str());
        SetItemText();
        break;
    }
}

void J8_STEP_BUFFER::Drop() {
    UndoEntry *last = Last();
    if (!last) return;
    // The next step then overwrites the dropped records; the position is read before RemoveLast
    // deletes the entry.
    Seek(last->position);
    RemoveLast();
}

bool J8_STEP_BUFFER::CheckWrite() {
    if (!writeFailed) return true;
    writeFailed = false;
    // A step with incomplete records must never be applied.
    Drop();
    if (documentUi.messageText) documentUi.messageText(kMsgTempFileError, FileName().c_str());
    return false;
}

int J8_STEP_BUFFER::StepBack() {
    UndoEntry *entry = Last();
    if (!entry) return -1;
    // The opposite entry must exist before Apply runs, because it marks where the records that
    // Apply writes begin.
    opposite->Add(entry->hasText ? entry->text.c_str() : nullptr, entry->type);
    Seek(entry->position);
    int result = Apply(entry);
    // Reading moved the position on. For a step that began at 120, this returns to 120, where the
    // next one will be written.
    Seek(entry->position);
    RemoveLast();
    opposite->CheckWrite();
    return result;
}

J8_UNDOBUFFER::J8_UNDOBUFFER() : J8_STEP_BUFFER("undo.tmp", "undo", "/ALT-BS", 650, 669) {
    // Only the address is taken, so it does not matter that redoBuffer is constructed later.
    opposite = &redoBuffer;
}

int J8_UNDOBUFFER::Apply(UndoEntry *entry) {
    return ApplyUndoStep(entry->type, true, *this, *opposite);
}

J8_REDOBUFFER::J8_REDOBUFFER() : J8_STEP_BUFFER("redo.tmp", "redo", "/^BS", 651, 670) {
    opposite = &undoBuffer;
}

int J8_REDOBUFFER::Apply(UndoEntry *entry) {
    return ApplyUndoStep(entry->type, false, *this, *opposite);
}
