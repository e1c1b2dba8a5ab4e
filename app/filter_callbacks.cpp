// The callbacks of the filter modules.
#include "app/filter_callbacks.h"

#include "app/filter_command.h"
#include "app/filter_dllwin.h"
#include "app/filter_windows.h"
#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/import_list.h"
#include "document/layer.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "geometry/contour_check.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/dos/directory.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/file_dialog.h"
#include "ui/layer_bar.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"
#include "view/drawing_window.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Serves a loaded filter module through one table of functions. An import moves elements through
// shared state: the start call makes a container, new and add calls grow open elements under
// handles, a close call moves an element into the container, and the end call hands the container
// to the drawing. An export walk keeps a cursor between calls, so the first-point call must come
// before the next-point calls. The progress and message calls also pass on one waiting event each
// and then address whichever window is in front.
constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;
constexpr int kMsgBlockTooLong = 65;
constexpr int kMsgNotADrawing = 11;
constexpr int kMsgCannotRead = 7;
constexpr int kMsgNewerVersion = 107;
constexpr uint16_t kTemporaryWindow = 0x0004; // advanced flag

UI_WINDOW_MANAGER *Windows() {
    return UI_WINDOW_OBJECT::windowManager;
}

UI_EVENT_MANAGER *Events() {
    return UI_WINDOW_OBJECT::eventManager;
}

// Ownership is split: an element belongs to the open list until it is closed and to the container
// afterwards. Slots are nulled but not reused during an import, so an old handle can't come to
// mean another element.
struct ImportState {
    Gruppe *container = nullptr;
    std::vector<CutElement *> open; // by handle - 1; null once finished
    int32_t points = 0;
    int32_t refused = 0;
} import;

// Plain pointers into the drawing, kept from one call to the next, so elements and points must not
// be deleted while a walk runs. The point is the one to deliver next, null after an element's last
// point.
struct ExportCursor {
    Element *element = nullptr;
    SelItem *entry = nullptr;
    gpoint *next = nullptr;
} cursor;

// The bound is inclusive and applies to the magnitude: -1.0e9 passes, 1.1e9 is refused.
bool Acceptable(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxImportCoordinate &&
           std::fabs(y) <= kMaxImportCoordinate;
}

// Handle 1 is slot 0, which leaves 0 free to mean failure. With three slots handle 4 gives null,
// and so does the handle of an element already closed.
CutElement *OpenElement(uint32_t handle) {
    if (handle == 0 || handle > import.open.size()) return nullptr;
    return import.open[handle - 1];
}

void Refuse() {
    // The count stops at the largest 32-bit value, because overflowing a signed integer is
    // undefined.
    if (import.refused < 0x7FFFFFFF) ++import.refused;
}

// Takes one event without waiting and hands it on, so that buttons stay alive while a filter
// works.
void PollOnce() {
    UI_EVENT event;
    if (Events() && Windows() && Events()->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
        Windows()->Event(event);
}

// Hands events on until the window has left the window manager; a cancel closes it.
void PumpUntilGone(UI_WINDOW_OBJECT *window, bool cancelCloses) {
    if (!Events() || !Windows()) return;
    while (Windows()->Index(window) >= 0) {
        UI_EVENT event;
        if (Events()->Get(event, Q_BLOCK) != KIT_GET_OK) {
            // Without events the loop could not end, so the window is removed and deleted here.
            // Callers must not use their pointer after this function.
            Windows()->Subtract(window);
            delete window;
            return;
        }
        // The close request goes behind the events already queued; the cancel itself is still
        // dispatched below.
        if (cancelCloses && event.type == CMD_CANCEL)
            Events()->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        if (ModalLoopEndsForExit(window, Windows()->Event(event))) return;
    }
}

EVENT_TYPE AskFront(const UI_EVENT &event) {
    // With no window in front the answer is 0, which the callers pass to the module as 0.
    UI_WINDOW_OBJECT *front = Windows() ? Windows()->Front() : nullptr;
    return front ? front->Event(event) : 0;
}

bool LayerShown(const Element *e) {
    // Without a layer bar each layer counts as shown.
    return !layerBar || layerBar->LayerShown(e->layer);
}

// The point list the walk delivers for an element.
const P_LIST &PointsOf(Element *e) {
    // An element whose kerf path is empty falls back to its contour, so it still appears in a kerf
    // export.
    if ((exportParams.flags & EXPORT_KERF_PATH) && e->KerfPointCount() != 0) return e->kerfPath;
    return e->contour;
}

void Output(const gpoint *p, const Element *e, bool first, float *x, float *y, int16_t *code) {
    // The percentage is read as signed, so a stored 65436 means -100 and mirrors the axis. With x
    // = 30, 150 percent and resolution 2 the result is 30 * 150 / 100 / 2 = 22.5. The resolution
    // must not be zero.
    float px = p->x * float(int16_t(exportParams.xScalePercent)) / 100.0f / exportParams.resolution;
    float py = p->y * float(int16_t(exportParams.yScalePercent)) / 100.0f / exportParams.resolution;
    if (x) *x = px;
    if (y) *y = py;
    // Adding 4096 marks the start of an element: on layer 3 its first point carries 4099, the
    // following ones 3.
    if (code) *code = int16_t(e->layer + (first ? 4096 : 0));
}

// The first element of the walk from a selection entry on: entries whose first element lies on a
// hidden layer are skipped when only shown layers are asked for.
Element *FirstOfEntries(SelItem *entry) {
    for (; entry; entry = entry->Next()) {
        Element *e = entry->object ? entry->object->FirstElement() : nullptr;
        if (!e) continue;
        if ((exportParams.flags & EXPORT_SHOWN_LAYERS) && !LayerShown(e)) continue;
        // Remembers the entry so that MainNextPoint can go on with the one after it when this
        // object's elements are used up.
        cursor.entry = entry;
        return e;
    }
    cursor.entry = nullptr;
    return nullptr;
}

Element *ShownFrom(Element *e) {
    // The element passed in is itself a candidate; a caller that wants to advance must pass the
    // following element.
    if (exportParams.flags & EXPORT_SHOWN_LAYERS)
        while (e && !LayerShown(e))
            e = e->NextElement();
    return e;
}

int16_t StartElement(Element *e, float *x, float *y, int16_t *code) {
    cursor.element = e;
    cursor.next = nullptr;
    if (!e) return 0;
    const P_LIST &points = PointsOf(e);
    gpoint *p = points.First();
    if (!p) {
        // An element without points has nothing to say; the walk ends here.
        cursor.element = nullptr;
        return 0;
    }
    Output(p, e, true, x, y, code);
    // The cursor already points at the second point. For an element with a single point it is
    // null, and the next call moves on to another element.
    cursor.next = p->Next();
    return 1;
}

// The next element of the container, depth first: the container is the elements' top-level
// object, in the drawing or not.
Element *NextInContainer(Gruppe *, Element *e) {
    return e->NextInObject();
}

CutElement *FindByOldId(Gruppe *container, uint32_t oldId) {
    // A linear search in which the first match wins. The cast gives null when the matching element
    // is no CutElement, so callers must test the result.
    for (Element *e = container->FirstElement(); e; e = NextInContainer(container, e))
        if (e->oldId == oldId) return dynamic_cast<CutElement *>(e);
    return nullptr;
}

int ImportLayersChunk(j8ifstream &s) {
    int16_t count = 0;
    s.ReadShort(count);
    for (int i = 0; i < count && s.Good(); ++i) {
        auto *r = new EbenenCfg(0);
        // The record is loaded before it is judged, because the stream must move past it even when
        // it is dropped.
        r->Load(s);
        // A layer the drawing already has keeps its own settings; the imported one of the same
        // number is thrown away.
        if (r->number == 0 || layerList.Find(r->number)) {
            delete r;
            continue;
        }
        r->useCount = 0;
        layerList.Add(r);
        if (layerBar) layerBar->MarkLayerUsed(r->number);
    }
    return 1;
}

int ImportObjectsChunk(j8ifstream &s) {
    int32_t skipped = 0;
    // Four long values stand before the object count and are read just to bring the stream to it.
    for (int i = 0; i < 4; ++i)
        s.ReadLong(skipped);
    int16_t count = 0;
    s.ReadShort(count);
    for (int i = 0; i < count && s.Good() && import.container; ++i) {
        // This also dispatches an event, so the loop tests the container again on each pass. With
        // 40 objects, index 10 shows 25 percent.
        MainShowBar(count, i);
        int16_t kind = -1;
        s.ReadShort(kind);
        // A record of another kind can't be stepped over, as its length is unknown here, so
        // reading stops and the objects loaded so far stay.
        if (!s.Good() || (kind != KIND_ELEMENT && kind != KIND_GROUP)) break;
        CutObject *object = LoadObjectRecord(s, kind, LOAD_IMPORT);
        if (!object) break;
        if (!s.Good()) {
            delete object; // a damaged record never joins the drawing
            break;
        }
        auto *e = dynamic_cast<Element *>(object);
        // Elements without points are dropped one by one, and the loop goes on with the next
        // record.
        if (e && e->contour.Count() == 0) {
            delete object;
            continue;
        }
        import.container->Add(object);
    }
    return 1;
}

// Of a drawing file an import takes only the layers and the objects.
const ChunkHandler kImportChunks[] = {
    {"\nEBE", kChunkVersion, ImportLayersChunk, 0, nullptr},
    {"\nELS", kChunkVersion, ImportObjectsChunk, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
};

// The entries are matched by position alone. MainFirstPoint and MainNextPoint have the same
// signature, so swapping them would compile and break each export; the order must follow the
// structure.
const J8FilterCallbacks kTable = {
    sizeof(J8FilterCallbacks),
    MainDecCloseElement,
    MainNewElement,
    MainAddElement,
    MainReportError,
    MainGetNumPoints,
    MainFirstPoint,
    MainNextPoint,
    MainShowBar,
    MainShowError,
    MainShowMessage,
    MainStartDecode,
    MainEndDecode,
    MainGetLanguage,
    MainImportDrawing,
    MainGetFile,
    MainSetBlock,
    MainGetRegion,
    MainGetMachine,
    MainGetRealMachine,
    DllWinCreate,
    DllWinDestroy,
    DllWinRun,
    DllWinGet,
    DllWinInformation,
    DllWinObjectInformation,
    DllWinPutEvent,
};

// Has static storage because MainGetRealMachine returns its address, which must outlive the call.
struct MachineDataPointers {
    void *first = nullptr;
    void *switchOptions = nullptr;
    void *electronicsOptions = nullptr;
} machineDataPointers;

} // namespace

const J8FilterCallbacks &FilterCallbackTable() {
    return kTable;
}

// The program's own DLLWIN objects (and tests) reach the table as the modules do.
[[maybe_unused]] const bool tableKnown = (FilterProgram() = &kTable, true);

Gruppe *FilterImportContainer() {
    // The import keeps ownership; the pointer must not be held past the end of the import.
    return import.container;
}

void AbandonFilterImport() {
    // Closed elements have left null slots here, and deleting null does nothing, so this frees
    // just the unfinished ones. The closed ones go with the container.
    for (CutElement *e : import.open)
        delete e;
    import.open.clear();
    delete import.container;
    import.container = nullptr;
    import.points = 0;
    import.refused = 0;
}

void BeginFilterExport() {
    // Until MainFirstPoint has run, MainNextPoint and MainGetNumPoints now answer 0.
    cursor = ExportCursor{};
}

void MainStartDecode() {
    // Clears what an earlier import left, so handles start at 1 again and the refusal count at 0.
    AbandonFilterImport();
    if (Windows()) Windows()->AddCentred(new IMPORT_WINDOW_2);
    import.container = new Gruppe;
}

uint32_t MainNewElement(float x, float y, int16_t layer) {
    if (!import.container || !Acceptable(x, y) || import.points >= kMaxImportPoints ||
        import.open.size() >= size_t(kMaxImportPoints)) {
        Refuse();
        return 0;
    }
    // The low byte is the layer, and 0 becomes 1: layer 259 gives 3, layer 256 gives 1.
    uint8_t l = uint8_t(layer & 0xFF);
    auto *e = new CutElement(x, y, l == 0 ? 1 : l);
    ++import.points;
    import.open.push_back(e);
    // The size after the push is the new slot's index plus one, so the first element gets handle
    // 1.
    return uint32_t(import.open.size());
}

uint32_t MainAddElement(uint32_t element, float x, float y) {
    CutElement *e = OpenElement(element);
    if (!e || !Acceptable(x, y) || import.points >= kMaxImportPoints) {
        Refuse();
        // A refused point does not end the element: the module gets its handle back and can add
        // further points. An unknown handle yields 0.
        return e ? element : 0;
    }
    e->AddPoint(x, y);
    ++import.points;
    return element;
}

void MainDecCloseElement(uint32_t element) {
    // A second close of the same handle finds a null slot and is refused. The slot is cleared
    // before the container takes the element, or AbandonFilterImport would delete an element the
    // container owns.
    CutElement *e = OpenElement(element);
    if (!e || !import.container) {
        Refuse();
        return;
    }
    import.open[element - 1] = nullptr;
    e->Close();
    e->RecalcBox();
    import.container->Add(e);
}

void MainEndDecode() {
    // Container and refusal count are taken out of the shared state first, since
    // AbandonFilterImport deletes the one and zeroes the other.
    UI_WINDOW_OBJECT *front = Windows() ? Windows()->Front() : nullptr;
    Gruppe *container = import.container;
    int32_t refused = import.refused;
    import.container = nullptr;
    AbandonFilterImport(); // elements the filter never finished do not join the drawing
    if (container && container->Count() > 0) {
        if (importList) importList->Add(filterFilePath, filterDllName, importParams);
        container->FinishImport();
        container->RecalcBox();
        if (importParams.flags & IMPORT_TO_ORIGIN) {
            // Brings the lower left corner to the origin: a box with left 12 and bottom -5 moves
            // by -12 and +5.
            container->Move(-container->box.left, -container->box.bottom);
            container->RecalcBox();
        }
    }
    // The flag guards against closing some other window that happens to be in front when the
    // import ends.
    if (front && (front->woAdvancedFlags & kTemporaryWindow) && Events()) {
        Events()->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        PumpUntilGone(front, false);
    }
    ShowPointerImage(kPointerBusy);
    if (container && container->Count() > 0) {
        // From here the element list holds the container. An empty one is deleted in the other
        // branch instead.
        elementList.Add(container);
        elementList.RenumberCutOrder();
        documentModified = 1;
        if (drawingWindow) drawingWindow->SetDocument(&elementList, container);
    } else {
        delete container;
    }
    // Reported even when nothing joined the drawing, so an import whose data was refused entirely
    // is not silent.
    if (refused > 0)
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterBadData, int32_t(refused),
                                     filterDllName);
}

int16_t MainReportError(int16_t n, int16_t a, int16_t b) {
    return MY_ERROR_SYSTEM::ReportError(messageSystem, n, a, b);
}

int16_t MainGetLanguage() {
    return 0;
}

int16_t MainShowBar(int32_t total, int32_t done) {
    PollOnce();
    // The product needs 64 bits: 30000000 done times 100 is 3000000000, more than a signed 32-bit
    // value holds. A total of 0 counts as finished.
    int64_t percent = total == 0 ? 100 : int64_t(done) * 100 / total;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    UI_EVENT event(EV_REFRESH);
    // The percentage travels in the left edge of the event's region.
    event.region.left = int16_t(percent);
    return int16_t(AskFront(event) != 0);
}

int16_t MainShowMessage(const char *text) {
    PollOnce();
    if (!text) return 0;
    char line[256];
    // Longer text is cut to 255 characters. The event points at this local buffer, so a receiver
    // must copy the text if it needs it after the call.
    std::snprintf(line, sizeof line, "%s", text);
    UI_EVENT event(EV_SET_TEXT);
    event.data = line;
    return int16_t(AskFront(event) != 0);
}

int16_t MainShowError(const char *text) {
    UI_WINDOW_OBJECT *front = Windows() ? Windows()->Front() : nullptr;
    auto *progress = dynamic_cast<IMPORT_WINDOW_2 *>(front);
    // With any other window in front the text is dropped, as it has nowhere to appear.
    if (!progress) return 0;
    char line[256];
    std::snprintf(line, sizeof line, "%s", text ? text : "");
    progress->ShowError(line);
    // Blocks the module until the user has closed the window, which may be deleted by then; it is
    // not touched again.
    PumpUntilGone(progress, true);
    return 0;
}

int16_t MainImportDrawing(const char *path) {
    if (!path) return 1;
    char name[256];
    std::snprintf(name, sizeof name, "%s", path);
    UI_WINDOW_OBJECT *progress = nullptr;
    // The pointer is kept so that the end of the import removes exactly this window, whatever is
    // in front by then.
    if (Windows()) Windows()->AddCentred(progress = new IMPORT_WINDOW_2);
    AbandonFilterImport();
    import.container = new Gruppe;
    {
        j8ifstream stream(name);
        bool go = stream.Good();
        if (go && stream.FileVersion() > kDrawingVersion) {
            int version = stream.FileVersion();
            // A file that is too new is refused without a question; otherwise the user decides.
            // Version 123 is shown as 12 and 3.
            go = !stream.TooNew() &&
                 MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNewerVersion, name, version / 10,
                                              version % 10, 3, 1) == ANSWER_OK;
        } else if (go && (stream.FileVersion() <= 14 ||
                          std::strncmp(stream.HeaderText(), kDrawingMagic, 7) != 0)) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNotADrawing, name);
            go = false;
        }
        // The handlers deliver through the shared import state, so the container must exist before
        // this call.
        if (go) ReadDrawingChunks(stream, kImportChunks);
    }
    // Events dispatched while the bar advanced may have removed the window already, so its
    // presence is checked before it is deleted.
    if (progress && Windows() && Windows()->Index(progress) >= 0) {
        Windows()->Subtract(progress);
        delete progress;
    }
    Gruppe *container = import.container;
    import.container = nullptr;
    AbandonFilterImport();
    if (!container || container->Count() == 0) {
        delete container;
        return 1;
    }
    // Partners and point references name the ids the objects had in the file.
    for (Element *e = container->FirstElement(); e; e = NextInContainer(container, e)) {
        auto *ce = dynamic_cast<CutElement *>(e);
        // Pairs are linked from the side that is not the B side, so each is handled once and an id
        // already translated is not looked up again.
        if (!ce || ce->partnerId == 0 || ce->IsBSide()) continue;
        if (CutElement *partner = FindByOldId(container, ce->partnerId)) {
            // If this element names partner 7 and the element with old id 7 now has id 42, this
            // one gets 42 and the partner gets this element's new id.
            ce->partnerId = partner->id;
            partner->partnerId = ce->id;
        }
    }
    if (importList) importList->Add(filterFilePath, filterDllName, importParams);
    elementList.Add(container);
    documentModified = 1;
    if (drawingWindow) drawingWindow->SetDocument(&elementList, container);
    for (Element *e = container->FirstElement(); e; e = NextInContainer(container, e))
        for (gpoint *p = e->contour.First(); p; p = p->Next()) {
            // A link of 0 means the point refers to nothing. Otherwise the old id is translated as
            // for partners, and the elements at both ends are marked changed.
            if (p->link == 0) continue;
            e->flags |= OF_CHANGED;
            if (CutElement *target = FindByOldId(container, p->link)) {
                target->flags |= OF_CHANGED;
                p->link = target->id;
            }
        }
    return 1;
}

int16_t MainGetFile(char *path, const char *patterns) {
    if (!path || !fileDialog || !Events() || !Windows()) return 0;
    ShowPointerImage(kPointerNormal);
    // The path is input and output: it gives the starting point and receives the result, so the
    // module's buffer must hold 80 bytes.
    char start[80];
    std::snprintf(start, sizeof start, "%s", path);
    fileDialog->SetPathAndFilter(start, patterns ? patterns : "");
    Windows()->Add(fileDialog);
    int16_t chosen = 0;
    while (Windows()->Index(fileDialog) >= 0) {
        UI_EVENT event;
        if (Events()->Get(event, Q_BLOCK) != KIT_GET_OK) {
            // The file dialog is a shared object, so it is taken out of the window manager but not
            // deleted.
            Windows()->Subtract(fileDialog);
            return 0;
        }
        if (event.type == CMD_OK && !chosen) {
            char selection[80];
            fileDialog->GetSelection(selection, sizeof selection);
            // An empty name or a pattern is no choice. Skipping the dispatch keeps the OK from the
            // dialog, which stays open.
            if (!selection[0] || std::strchr(selection, '*') || std::strchr(selection, '?'))
                continue;
            std::string host = DosHostPath(selection);
            struct stat st {};
            if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterFileMissing, selection);
            } else if (host.size() >= 80) {
                // The module's buffer can't hold the path; it must not get a wrong one.
                MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgCannotRead, selection);
            } else {
                // Modules open files with the host's calls: they get the host path.
                std::snprintf(path, 80, "%s", host.c_str());
                chosen = 1;
                // Put in front of the queue so that the dialog closes before later input reaches
                // it.
                Events()->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            }
        }
        if (ModalLoopEndsForExit(fileDialog, Windows()->Event(event))) return 0;
    }
    return chosen;
}

int16_t MainSetBlock(uint16_t aWidth, uint16_t aHeight, uint16_t bWidth, uint16_t bHeight,
                     uint16_t bOffsetX, uint16_t bOffsetY, uint16_t length, int16_t value) {
    workpieceBlock.SetFaces(float(aWidth), float(aHeight), float(bWidth), float(bHeight),
                            float(bOffsetX), float(bOffsetY));
    workpieceBlock.length = float(length);
    workpieceBlock.clearance = uint16_t(value);
    workpieceBlock.faceDistanceA = 10.0f;
    float towers = machineObject ? machineObject->wireGuideDistance : 0.0f;
    // A guide distance of 500 accepts a length of 510 and reports 511. The block is set in either
    // case, and the module gets 1.
    if (machineObject && float(length) > towers + 10.0f)
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgBlockTooLong, int16_t(length),
                                     double(towers), 10.0);
    return 1;
}

int16_t MainGetRegion(float *xMin, float *yMin, float *zMin, float *xMax, float *yMax,
                      float *zMax) {
    Box box;
    // Both boxes are recalculated before use. The result is in drawing coordinates, without the
    // scale and resolution that Output applies to points.
    if (exportParams.flags & EXPORT_SELECTION) {
        selection.RecalcBox();
        box = selection.box;
    } else {
        elementList.RecalcBox();
        box = elementList.box;
    }
    if (xMin) *xMin = box.left;
    if (yMin) *yMin = box.bottom;
    if (zMin) *zMin = 0.0f;
    if (xMax) *xMax = box.right;
    if (yMax) *yMax = box.top;
    if (zMax) *zMax = workpieceBlock.length;
    return 0;
}

int16_t MainFirstPoint(float *x, float *y, int16_t *code) {
    cursor = ExportCursor{};
    Element *e;
    if (exportParams.flags & EXPORT_SELECTION)
        e = FirstOfEntries(selection.First());
    else
        e = ShownFrom(elementList.FirstElement());
    if (!e) return 0;
    // Done once for each walk, before PointsOf first looks at an element's kerf points.
    if (exportParams.flags & EXPORT_KERF_PATH) CheckAllContours();
    return StartElement(e, x, y, code);
}

int16_t MainNextPoint(float *x, float *y, int16_t *code) {
    Element *e = cursor.element;
    if (!e) return 0;
    if (gpoint *p = cursor.next) {
        Output(p, e, false, x, y, code);
        cursor.next = p->Next();
        return 1;
    }
    Element *next;
    if (exportParams.flags & EXPORT_SELECTION) {
        // Within a selected object the elements follow without a layer test; FirstOfEntries tests
        // the first element of each entry. The walk of the whole drawing tests each element.
        next = e->NextInObject();
        if (!next && cursor.entry) next = FirstOfEntries(cursor.entry->Next());
    } else {
        next = ShownFrom(e->NextElement());
    }
    return StartElement(next, x, y, code);
}

int16_t MainGetNumPoints() {
    // Refers to the element the walk stands on, so it is 0 before the first point and after the
    // end.
    return cursor.element ? int16_t(cursor.element->PointCount()) : 0;
}

void *MainGetMachine() {
    return machineObject;
}

void *MainGetRealMachine() {
    // The module gets addresses of the shared options, not copies, so it sees later changes too.
    machineDataPointers.switchOptions = &sharedData.switchOptions;
    machineDataPointers.electronicsOptions = &sharedData.electronicsOptions;
    return &machineDataPointers;
}
