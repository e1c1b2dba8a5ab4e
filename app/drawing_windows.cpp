// The save window and the drawing information dialog.
#include "app/drawing_windows.h"

#include "app/loader_tables.h"
#include "document/header_chunks.h"
#include "document/import_list.h"
#include "platform/kit/button.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

#include <string>

namespace {

constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerSaving = -1221;
constexpr EVENT_TYPE kLayerSelected = 20019;

// Without an event manager the pointer keeps its image; callers need no check of their own.
void Pointer(UI_EVENT_MANAGER *events, EVENT_TYPE image) {
    if (events) events->Event(UI_EVENT(image), E_MOUSE);
}

// A line of the imported files: the record it shows goes with it.
class ImportItem : public UIW_BUTTON {
public:
    // The item keeps the record's address without owning it: deleting the item does not release
    // the record, and the record must outlive the line.
    ImportItem(const std::string &text, ImportElement *r)
        : UIW_BUTTON(0, 0, 60, text.c_str(), 0x50, 0, Chosen), record(r) {}
    ImportElement *record;

private:
    // A chosen line is announced to whoever listens; the dialog itself does not act on it.
    static EVENT_TYPE Chosen(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
        // The event carries the line itself as its data, so a listener can get from there to the
        // record. Without an event manager the choice goes unannounced.
        if (ccode == KIT_EVENT_SELECT && object->eventManager)
            object->eventManager->Put(UI_EVENT(kLayerSelected, object));
        return ccode;
    }
};

// A missing field reads as empty text, so the caller has to test the pointer itself where absent
// and empty must differ.
std::string FieldText(UI_WINDOW_OBJECT *field) {
    return field ? field->text : std::string();
}

} // namespace

SaveWindow::SaveWindow(j8ofstream *s)
    : UIW_WINDOW("SAVE_WINDOW", nullptr, nullptr, objectTable, userFunctionTable), stream(s) {
    if (windowManager) windowManager->AddCentred(this);
    previewField = Get(SAVE_PREVIEW_FIELD);
    // The field loses its display flag but stays in the window, because its region is read later
    // as the place for the preview.
    if (previewField) previewField->woStatus &= uint16_t(~WOS_DISPLAY_OBJECT);
    if (eventManager) eventManager->Put(UI_EVENT(CMD_START_SAVE), Q_END);
}

EVENT_TYPE SaveWindow::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode != CMD_START_SAVE) return UIW_WINDOW::Event(event);
    Pointer(eventManager, kPointerSaving);
    // Without the preview field the region of the whole window serves as the drawing area.
    UI_REGION r = previewField ? previewField->region : region;
    PreviewRegion field{r.left, r.top, r.right, r.bottom};
    // A missing stream is treated like a failed save: no CMD_OK is posted and the window just
    // closes. CMD_OK goes into the queue before the close event below, so it is handled while the
    // window is still there.
    if (stream && SaveWithPreview(*stream, field) == 1 && eventManager)
        eventManager->Put(UI_EVENT(CMD_OK), Q_END);
    // Reached after success and failure alike, so the saving pointer does not stay on.
    Pointer(eventManager, kPointerNormal);
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
    return ccode;
}

DAT_INFO::DAT_INFO() : UIW_WINDOW("DAT_INFO", nullptr, nullptr, objectTable, userFunctionTable) {
    if (windowManager) windowManager->AddCentred(this);
    UI_WINDOW_OBJECT *list = Get(INFO_IMPORT_LIST);
    // The type is checked before the cast; with another kind of object under this number the
    // dialog opens without import lines.
    if (list && list->IsA(ID_VT_LIST)) {
        auto *imports = static_cast<UIW_VT_LIST *>(list);
        for (ImportElement *record : DrawingInfoImports())
            imports->AddObject(new ImportItem(DrawingInfoImportText(*record), record));
        KitRedisplay(imports);
    }
    if (UI_WINDOW_OBJECT *d = Get(INFO_DESCRIPTION_FIELD))
        d->Information(I_SET_TEXT, drawingDescription);
    // A drawing without a comment shows an empty field. The cast is needed because the text is
    // passed through a non-const pointer; it gives no leave to change the string.
    if (UI_WINDOW_OBJECT *c = Get(INFO_COMMENT_FIELD))
        c->Information(I_SET_TEXT,
                       const_cast<char *>(hasDrawingComment ? drawingComment.c_str() : ""));
}

EVENT_TYPE DAT_INFO::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        // Closing goes to the front of the queue, ahead of events that are still waiting. The
        // edited texts are dropped because ApplyDrawingInfo is not called here.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    case CMD_OK: {
        std::string description = FieldText(Get(INFO_DESCRIPTION_FIELD));
        UI_WINDOW_OBJECT *comment = Get(INFO_COMMENT_FIELD);
        std::string commentText = FieldText(comment);
        // An empty field where the drawing has no comment is no comment either, so that OK
        // without changes leaves the drawing unmodified.
        bool noComment = !comment || (commentText.empty() && !hasDrawingComment);
        // Null and empty text mean different things here. If the drawing had the comment "abc" and
        // the field was cleared, hasDrawingComment is true and "" is passed on; with no comment
        // before, the same empty field gives null.
        ApplyDrawingInfo(description.c_str(), noComment ? nullptr : commentText.c_str());
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    }
    case CMD_REMOVE_IMPORT: {
        UI_WINDOW_OBJECT *list = Get(INFO_IMPORT_LIST);
        if (!list || !list->IsA(ID_VT_LIST)) return ccode;
        auto *imports = static_cast<UIW_VT_LIST *>(list);
        auto *item = static_cast<ImportItem *>(imports->Current());
        // The current line counts only if it is also selected; otherwise the command is used up
        // without removing anything.
        if (!item || !(item->woStatus & WOS_SELECTED)) return ccode;
        // The order matters: the record is read from the item while the item still exists, then
        // the item leaves the list, and only then is it deleted. Deleting it first would leave the
        // list with a dangling pointer.
        DrawingInfoRemoveImport(item->record);
        imports->SubtractObject(item);
        delete item;
        imports->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        return ccode;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}
