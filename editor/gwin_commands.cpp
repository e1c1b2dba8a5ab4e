// EDITOR_GWIN::Information: the drawing window's commands. The main window forwards the drawing
// commands of its menus and hot keys here, the transform dialogs their quick commands and the
// cut run the speed-override scale. Each command works on the selection and the drawing, records
// its own undo step and repaints what it changed; codes this window does not know (the rulers'
// registration among them) go to the view, GWIN.
#include "editor/gwin_commands.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "editor/duplicate_options.h"
#include "editor/point_reduction.h"
#include "editor/tool_commands.h"
#include "geometry/polygon_boolean.h"
#include "geometry/polygon_contour.h"
#include "machine/run_block.h"
#include "machine/shared_data.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/error_win.h"
#include "ui/grid_dialog.h"
#include "ui/layer_bar.h"
#include "ui/machine_position_display.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/program_window.h"
#include "ui/ruler.h"
#include "ui/run_modal.h"
#include "ui/tool_buttons.h"
#include "view/drawing_window.h"

// Builds the dialog for a command code. It is null until it has been set, and Dialog then does
// nothing.
UIW_WINDOW *(*makeTransformDialog)(int16_t command) = nullptr;

// The choices 430 to 438 form a grid of three by three, counted row by row from the top left, and
// the result is measured from the box's lower left corner. On a box 40 wide and 20 high, 430 gives
// (0, 20), 434 the centre (20, 10) and 438 (40, 0). A choice outside the range gives (0, 0), the
// same as 436, the lower left corner.
ViewPoint ReferenceOffset(const Box &box, uint16_t choice) {
    if (choice < 430 || choice > 438) return {0, 0};
    const float width = box.right - box.left;
    const float height = box.top - box.bottom;
    const int column = (choice - 430) % 3, row = (choice - 430) / 3;
    const float rx = column == 0 ? 0.0f : column == 1 ? float(width / 2.0) : width;
    const float ry = row == 0 ? height : row == 1 ? float(height / 2.0) : 0.0f;
    return {rx, ry};
}

namespace {

// Texts of the undo steps in the message table.
constexpr int kTextCopy = 206;
constexpr int kTextGroup = 207;
constexpr int kTextUngroup = 208;
constexpr int kTextOffsetToElement = 218;
constexpr int kTextUnion = 225;
constexpr int kTextSubtract = 226;
constexpr int kTextMirrorDrawing = 230;

// Layer codes of a relative layer change by one.
constexpr int16_t kLayerUp = 0x201;
// Bit 0x0200 makes the low byte a signed offset, so 0x201 means one layer up, and 0x2FF, with the
// low byte 0xFF, means -1.
constexpr int16_t kLayerDown = 0x2FF;

constexpr double kPi = 3.14159265358979323846;
// Zooming out passes this value negated, and ZoomAboutCentre then divides by it.
constexpr float kZoomFactor = 2.0f;

bool EditLocked() {
    return (menuLockMask & MENU_LOCK_EDIT) != 0;
}

void RefreshLayerBar() {
    if (layerBar) layerBar->Event(UI_EVENT(EV_REFRESH));
}

// Every element of every selected object, in selection order.
template <class F> void ForSelectedElements(F f) {
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        // An entry can be null, since some commands empty entries whose objects they delete. The
        // next element is read after f has run, so f must not delete the one it is given.
        if (!s->object) continue;
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
            f(e);
    }
}

CutElement *AsCutElement(Element *e) {
    return dynamic_cast<CutElement *>(e);
}

} // namespace

// The commands that need the window's own parts; a friend of nothing, they use GWIN's public
// interface only.
namespace {

class Commands {
public:
    explicit Commands(GWIN &w) : w(w) {}

    // The overlay has to be erased while geometry and selection are still as they were when it was
    // drawn, and drawn again after the change; the other order would leave old marks on the
    // screen.
    void OverlayOff() { w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY); }
    void OverlayOn() { w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY); }
    void FullRedraw() { w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL); }

    void Dialog(int16_t code);
    void Mirror(int16_t code);
    void UndoRedo(bool undo);
    void Group();
    void Ungroup();
    void OffsetToElement();
    void SelectAll();
    void InvertSelection();
    void LayersOnOff(int16_t code);
    void SelectionToLayer(int16_t code);
    void Combine(bool subtract);
    void MirrorDrawing();
    void QuickCopy();
    void QuickRotate();
    void QuickMove();
    void Zoom(int16_t code);
    void ZoomAboutCentre(float factor);
    void ShowOverrideScale();
    void HideOverrideScale();

private:
    void ViewChanged() { w.Event(UI_EVENT(CMD_ZOOM_BACK)); }
    void SendRulers(int16_t zoomObject);
    void RepairLinks();
    GWIN &w;
};

void Commands::Dialog(int16_t code) {
    if (selection.Count() == 0) {
        ErrorBeep();
        return;
    }
    UIW_WINDOW *dialog = makeTransformDialog ? makeTransformDialog(code) : nullptr;
    // Null when the hook is not set or makes no dialog for this code; the command then ends
    // without a beep.
    if (!dialog) return;
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Add(dialog);
    int16_t accepted = RunModal(&w, dialog);
    // The follow-up depends on the command: a move recalculates the drawing's box whether or not
    // the dialog was accepted, aligning repaints only when it was, and duplicating leaves the
    // status text alone.
    if (code == CMD_MOVE) elementList.RecalcBox();
    if (code == CMD_ALIGN && accepted) FullRedraw();
    if (code != CMD_DUPLICATE) w.UpdateStatusText(1);
}

void Commands::Mirror(int16_t code) {
    if (selection.Count() == 0) return;
    OverlayOff();
    if (code == CMD_FLIP_Y)
        selection.MirrorY();
    else
        selection.MirrorX();
    w.RedrawArea(nullptr, 0);
}

void Commands::UndoRedo(bool undo) {
    OverlayOff();
    ShowPointerImage(POINTER_BUSY);
    // The casts give both buffers one common type, so that the rest works the same for undo and
    // redo.
    J8_STEP_BUFFER &buffer = undo ? static_cast<J8_STEP_BUFFER &>(undoBuffer)
                                  : static_cast<J8_STEP_BUFFER &>(redoBuffer);
    int result;
    // A result of 2 asks for a further step within the same command, so one undo can take back
    // several records. Of the final results, -1 only beeps, 1 repaints the whole drawing area, and
    // others just refresh the layer bar.
    do
        result = buffer.StepBack();
    while (result == 2);
    ShowPointerImage(POINTER_NORMAL);
    if (result == -1) {
        ErrorBeep();
    } else {
        if (result == 1) {
            UI_EVENT paint(GWIN_REDRAW_REGION);
            paint.region = w.drawArea;
            w.DrawItem(paint, GWIN_REDRAW_REGION);
        }
        RefreshLayerBar();
    }
    // Done after every result, because a step may have moved or removed selected objects.
    selection.RecalcBox();
    w.UpdateStatusText(0);
    OverlayOn();
    w.UpdateMenuState();
}

void Commands::Group() {
    if (selection.Count() < 2) {
        ErrorBeep();
        return;
    }
    OverlayOff();
    // The usable members are collected before anything is changed, so a refusal below leaves the
    // drawing, the selection and the undo buffer untouched.
    std::vector<CutObject *> members;
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        Element *first = s->object ? s->object->FirstElement() : nullptr;
        // Only the first element's flag is looked at. An object without elements stays out as
        // well.
        if (first && !(first->flags & OF_NOT_GROUPABLE)) members.push_back(s->object);
    }
    // Counted again after the filter: three selected objects of which two cannot be grouped leave
    // one, which is no group.
    if (members.size() < 2) {
        ErrorBeep();
        OverlayOn();
        w.UpdateMenuState();
        return;
    }
    Gruppe *group = new Gruppe;
    // The record is the new group's id and a closing 0; the members are not listed.
    undoBuffer.Add(MessageText(kTextGroup), kUndoGrouped);
    undoBuffer.WriteLong(group->id);
    for (CutObject *o : members) {
        // A member leaves the drawing's list before it enters the group, so that it never stands
        // in both and walks over the drawing meet it once.
        elementList.Remove(o);
        group->Add(o);
    }
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    group->RecalcBox();
    // The old entries name objects that now lie inside the group, so the group takes their place.
    // Objects that could not be grouped drop out of the selection too.
    selection.Clear(0);
    elementList.Add(group);
    selection.Add(group);
    w.hitElement = nullptr;
    OverlayOn();
    w.UpdateMenuState();
    w.UpdateStatusText(1);
}

void Commands::Ungroup() {
    // The ungroup button: the drawing window's own, or the one in the rows of the window that
    // holds it.
    UI_WINDOW_OBJECT *item = w.Get(kUngroupItem);
    if (!item) item = FindInToolRows(programWindow, kUngroupItem);
    // A disabled button blocks the command itself, so a hot key can do no more than the button.
    // When no button is found, the command runs.
    if (item && (item->woFlags & WOF_NON_SELECTABLE)) return;
    if (selection.Count() == 0) {
        ErrorBeep();
        return;
    }
    // The step is opened before the loop, because the ids are written while the groups are taken
    // apart. Each group gives its id, the ids of its children and a 0, and a last 0 ends the
    // record: group 7 with children 3 and 4 gives 7, 3, 4, 0, 0.
    undoBuffer.Add(MessageText(kTextUngroup), kUndoDissolved);
    OverlayOff();
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        if (s->object && s->object->kind == KIND_GROUP) {
            Gruppe *group = static_cast<Gruppe *>(s->object);
            undoBuffer.WriteLong(group->id);
            // First is asked again each round because RemoveChild takes the child out; stepping on
            // from a removed child would lose the place. The group is empty when it is deleted,
            // after its id has been written.
            while (CutObject *child = group->First()) {
                group->RemoveChild(child);
                elementList.Add(child);
                undoBuffer.WriteLong(child->id);
            }
            undoBuffer.WriteLong(0);
            elementList.Remove(group);
            delete group;
        }
        // The deleted groups must not be reached through the selection any more, so the entries
        // are emptied before Clear runs.
        s->object = nullptr;
    }
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    selection.Clear(1);
    w.hitElement = nullptr;
    OverlayOn();
    w.UpdateMenuState();
}

void Commands::OffsetToElement() {
    if (selection.Count() == 0) {
        ErrorBeep();
        return;
    }
    OverlayOff();
    // Called ahead of the loop, which reads the kerf paths.
    if (checkAllContours) checkAllContours();
    undoBuffer.Add(MessageText(kTextOffsetToElement), kUndoOffsetToElement);
    std::vector<CutElement *> made;
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        for (Element *source = s->object->FirstElement(); source; source = source->NextInObject()) {
            // An element without a kerf path has nothing to copy and is passed over.
            if (source->KerfPointCount() == 0) continue;
            CutElement *e = NewCutElement();
            e->layer = source->layer;
            for (gpoint *p = source->kerfPath.First(); p; p = p->Next())
                e->AddPoint(p->x, p->y);
            e->UseLayer();
            // Assigned after UseLayer, so the source's flags replace those set until then.
            // OF_CLOSED is left out, and the Close call that follows deals with the closing.
            e->flags = source->flags & uint16_t(~(OF_CLOSED | 0x0004 | 0x0008));
            e->Close();
            // The new contour already runs along the offset path, so a kerf side of its own would
            // offset it a second time.
            e->flags &= uint16_t(~(OF_KERF_INSIDE | OF_KERF_OUTSIDE));
            e->RecalcBox();
            made.push_back(e);
            elementList.Add(e);
            // Written in pairs of source object and new element, ended by a pair of zeros. An
            // object 5 that gives elements 12 and 13 is recorded as 5, 12, 5, 13, 0, 0.
            undoBuffer.WriteLong(s->object->id);
            undoBuffer.WriteLong(e->id);
            source->flags |= OF_CHANGED;
        }
    }
    undoBuffer.WriteLong(0);
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    // The selection is replaced only after the walk over it has ended. When no element had a kerf
    // path, it stays as it was.
    if (!made.empty()) {
        selection.Clear(0);
        for (CutElement *e : made)
            selection.Add(e);
        FullRedraw();
    }
    OverlayOn();
}

void Commands::SelectAll() {
    OverlayOff();
    selection.Clear(0);
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        CutObject *root = e->Root();
        // Elements of one group share their root, so without the search a group of three would be
        // added three times.
        if (!selection.Find(root)) selection.Add(root);
    }
    OverlayOn();
    w.UpdateMenuState();
    w.UpdateStatusText(1);
}

void Commands::InvertSelection() {
    OverlayOff();
    // The new selection is gathered first, because the test needs the old one unchanged until the
    // last element has been looked at.
    std::vector<CutObject *> others;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        CutObject *root = e->Root();
        if (selection.Find(root)) continue;
        // Keeps a group from being entered once for each of its elements.
        bool seen = false;
        for (CutObject *o : others)
            seen = seen || o == root;
        if (!seen) others.push_back(root);
    }
    selection.Clear(0);
    for (CutObject *o : others)
        selection.Add(o);
    OverlayOn();
    w.UpdateMenuState();
    w.UpdateStatusText(1);
}

void Commands::LayersOnOff(int16_t code) {
    OverlayOff();
    if (layerBar) layerBar->Event(UI_EVENT(code));
    FullRedraw();
    OverlayOn();
}

void Commands::SelectionToLayer(int16_t code) {
    // Without a selection the move would record an undo step that changes nothing.
    if (selection.Count() == 0) return;
    OverlayOff();
    // A move by zero distance, so that only the layer code takes effect: layer 3 becomes 4 or 2.
    selection.Move(0, 0, code == CMD_SELECTION_NEXT_LAYER ? kLayerUp : kLayerDown);
    ForSelectedElements([&](Element *e) {
        if (CutElement *c = AsCutElement(e)) w.HighlightElement(c, &w.drawArea, 0);
    });
    OverlayOn();
}

void Commands::Combine(bool subtract) {
    if (selection.Count() == 0) return;
    // Checked for the whole selection before any work: a single group in it refuses the command.
    for (SelItem *s = selection.First(); s; s = s->Next())
        if (!s->object || !s->object->IsElement()) {
            ErrorBeep();
            return;
        }
    // A union replaces all selected objects. A subtraction replaces only the first one and leaves
    // the others in the drawing, unless Shift is held.
    bool replaceAll = true;
    if (subtract) {
        Screen *screen = CurrentScreen();
        replaceAll = screen && (screen->ShiftFlags() & 0x03) != 0;
    }
    // Open contours take no part in the calculation. The order of selection counts for a
    // subtraction: with A, B and C selected, the result is A - B - C.
    std::vector<Element *> contours;
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
            if (e->IsClosed()) contours.push_back(e);
    if (contours.empty()) return;
    // Read now, because the contour it comes from may be deleted before the command ends.
    const uint8_t layer = contours.front()->layer;

    OverlayOff();
    PolygonSet *result = ContourToPolygonSet(contours.front()->contour);
    for (size_t i = 1; i < contours.size() && result; ++i) {
        PolygonSet *other = ContourToPolygonSet(contours[i]->contour);
        PolygonSet *combined = nullptr;
        int status =
            PolygonBoolean(result, other, &combined, subtract ? POLY_DIFFERENCE : POLY_UNION);
        PolygonSetFree(&other);
        if (status != POLY_OK) {
            // The engine refused these contours: nothing is replaced rather than a wrong part.
            PolygonSetFree(&combined);
            PolygonSetFree(&result);
            break;
        }
        // The intermediate result is freed before the new one takes its place, so that only one
        // set is held from round to round.
        PolygonSetFree(&result);
        result = combined;
    }

    std::vector<CutElement *> made;
    // The polygons form a ring, so the walk ends on coming back to the first; the null test also
    // ends an open chain. Every contour of a polygon becomes an element of its own, on the layer
    // of the first source contour.
    if (PolygonSet *first = result) {
        PolygonSet *polygon = first;
        do {
            for (PLine *c = polygon->contours; c; c = c->next) {
                CutElement *e = NewCutElementOnCurrentLayer();
                e->layer = layer;
                e->UseLayer();
                const VNode *v = &c->head;
                do {
                    e->AddPoint(v->point.x, v->point.y);
                    v = v->next;
                } while (v && v != &c->head);
                // The ring of vertices holds its start only once, so it is added again to bring
                // the contour back to its beginning: a square with four vertices gives five
                // points.
                e->AddPoint(c->head.point.x, c->head.point.y);
                e->Close();
                e->RecalcBox();
                made.push_back(e);
            }
            polygon = polygon->next;
        } while (polygon && polygon != first);
    }
    PolygonSetFree(&result);

    // Without a resulting contour the sources stay and no undo step is opened; only the display is
    // restored.
    if (made.empty()) {
        FullRedraw();
        OverlayOn();
        return;
    }
    {
        // Lives until the closing brace, so it spans the writing of the object records, the purge
        // of the layers and the end of the undo step.
        LayerRecordHold hold;
        undoBuffer.Add(MessageText(subtract ? kTextSubtract : kTextUnion), kUndoObjectsChanged);
        // The record begins with a 0, followed by id and contents of each removed object, a 0,
        // whatever PurgeLayersInto writes, the ids of the new elements and a last 0. Whatever
        // reads the step back depends on this order.
        undoBuffer.WriteLong(0);
        bool first = true;
        for (SelItem *s = selection.First(); s; s = s->Next()) {
            if (replaceAll || first) {
                CutObject *o = s->object;
                undoBuffer.WriteLong(o->id);
                // The contents have to be written while the object still exists. After that it
                // leaves the list, hitElement lets go of it, and only then is it deleted.
                WriteObjectRecord(undoBuffer, o, false);
                elementList.Remove(o);
                if (w.hitElement == o) w.hitElement = nullptr;
                delete o;
            }
            first = false;
            // Emptied for kept objects as well, so that Clear does not reach a deleted one through
            // the selection.
            s->object = nullptr;
        }
        undoBuffer.WriteLong(0);
        PurgeLayersInto(undoBuffer);
        selection.Clear(0);
        for (CutElement *e : made) {
            elementList.Add(e);
            selection.Add(e);
            undoBuffer.WriteLong(e->id);
        }
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
    }
    elementList.RecalcBox();
    w.UpdateStatusText(1);
    FullRedraw();
    OverlayOn();
}

void Commands::MirrorDrawing() {
    OverlayOff();
    // The step carries no data: mirroring a mirror image once more gives the original, so no
    // coordinates need to be stored.
    undoBuffer.Add(MessageText(kTextMirrorDrawing), kUndoMirrorDrawing);
    undoBuffer.CheckWrite();
    MirrorDrawingInBlock();
    FullRedraw();
    OverlayOn();
    w.UpdateStatusText(1);
}

void Commands::QuickCopy() {
    OverlayOff();
    // Makes room for the numbers of the copies. An original with number 3 becomes 1003, and its
    // copy gets 3 or 2003 depending on the numbering option, so it comes before or after the
    // originals. This happens before the selection is tested, so the RenumberCutOrder at the end
    // has to run on both paths.
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        e->cutNumber = int16_t(e->cutNumber + 1000);
    if (selection.Count() == 0) {
        ErrorBeep();
    } else {
        const GeoDialogValues &g = geoValues;
        float dx = g.duplicateDx, dy = g.duplicateDy;
        // With a reference chosen, the two values are the position where the reference point is to
        // go and not a distance. For a box from 10 to 30 and the centre as reference, a value of
        // 50 gives dx = 50 - (10 + 10) = 30.
        if (g.duplicateReference != 0) {
            ViewPoint r = ReferenceOffset(selection.box, g.duplicateReference);
            dx = g.duplicateDx - (selection.box.left + r.x);
            dy = g.duplicateDy - (selection.box.bottom + r.y);
        }
        undoBuffer.Add(MessageText(kTextCopy), kUndoCopied);
        for (SelItem *s = selection.First(); s; s = s->Next()) {
            CutObject *copy = s->object->Duplicate(dx, dy, CurrentDuplicateOptions());
            elementList.Add(copy);
            undoBuffer.WriteLong(s->object->id);
            undoBuffer.WriteLong(copy->id);
            // The selection moves over to the copy. RepairLinks depends on this, since it looks
            // for copies among the selected objects, and a repeated command copies the copies.
            s->object = copy;
        }
        undoBuffer.WriteLong(0);
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
        selection.RecalcBox();
        RefreshLayerBar();
        w.RedrawArea(nullptr, 1);
    }
    OverlayOff();
    // Must wait until all copies exist, since the copy of a partner can come later in the
    // selection.
    RepairLinks();
    elementList.RenumberCutOrder();
    OverlayOn();
}

// The copies name their sources in oldId; partner ids and point links that named objects of the
// copied set are made to name the corresponding copies, links out of the set are dropped.
void Commands::RepairLinks() {
    // Searches the selected elements and takes the first whose oldId matches; null when the source
    // was not copied along.
    auto copyOf = [](uint32_t sourceId) -> CutElement * {
        CutElement *found = nullptr;
        ForSelectedElements([&](Element *d) {
            if (!found && d->oldId == sourceId) found = AsCutElement(d);
        });
        return found;
    };
    ForSelectedElements([&](Element *e) {
        CutElement *c = AsCutElement(e);
        // B sides are skipped because the pass over the A side writes both ids. An oldId of 0
        // names no source.
        if (!c || c->IsBSide() || c->oldId == 0) return;
        CutObject *o = elementList.FindById(c->oldId);
        CutElement *source =
            o && o->IsElement() ? AsCutElement(static_cast<Element *>(o)) : nullptr;
        if (!source || source->partnerId == 0) return;
        // With sources 5 and 6 paired and copies 15 and 16, copy 15 leads to source 5, its partner
        // 6 and from there to copy 16; 15 and 16 then name each other.
        if (CutElement *d = copyOf(source->partnerId)) {
            d->partnerId = c->id;
            c->partnerId = d->id;
        }
    });
    ForSelectedElements([&](Element *c) {
        for (gpoint *p = c->contour.First(); p; p = p->Next()) {
            if (p->link == 0) continue;
            // A link is kept only when its target is still in the drawing and was copied in the
            // same command; it then names the copy, and otherwise it becomes 0.
            CutElement *d = elementList.FindById(p->link) ? copyOf(p->link) : nullptr;
            if (d) {
                p->link = d->id;
                c->flags |= OF_CHANGED;
            } else {
                p->link = 0;
            }
        }
    });
}

void Commands::QuickRotate() {
    if (selection.Count() == 0 || geoValues.rotateAngle == 0) {
        ErrorBeep();
        return;
    }
    OverlayOff();
    // A copy of the box, since Rotate changes the selection and the old place has to be repainted
    // as well.
    const Box before = selection.box;
    // The angle is entered in degrees: 90 becomes about 1.5708.
    const double angle = geoValues.rotateAngle * kPi / 180.0;
    const Box &b = selection.box;
    // The rotation goes about the centre of the selection's box: left 10 and right 50 give 30.
    const float cx = float(b.left + std::fabs(b.right - b.left) / 2.0);
    const float cy = float(b.bottom + std::fabs(b.top - b.bottom) / 2.0);
    selection.Rotate(cx, cy, std::sin(angle), std::cos(angle));
    selection.RecalcBox();
    elementList.RecalcBox();
    w.RedrawArea(&before, 0);
    w.UpdateStatusText(1);
}

void Commands::QuickMove() {
    if (selection.Count() == 0) {
        ErrorBeep();
        return;
    }
    OverlayOff();
    const GeoDialogValues &g = geoValues;
    float dx = g.moveDx, dy = g.moveDy;
    // With moveMode set, the values are the target of the reference point. A box whose left edge
    // is at 10, moved to 50 by its left edge, gives dx = 40. Without it they are plain distances.
    if (g.moveMode) {
        ViewPoint r = ReferenceOffset(selection.box, g.moveReference);
        dx = g.moveDx - (selection.box.left + r.x);
        dy = g.moveDy - (selection.box.bottom + r.y);
    }
    const Box before = selection.box;
    // The third argument is a layer code as in SelectionToLayer, so a quick move can change the
    // layer too.
    selection.Move(dx, dy, int16_t(g.moveOptions));
    selection.RecalcBox();
    elementList.RecalcBox();
    w.RedrawArea(&before, 0);
}

void Commands::SendRulers(int16_t zoomObject) {
    // Rulers get the addresses of the window's fields, not the values. The scale goes to the
    // horizontal ruler only, the origin to each ruler along its own axis.
    if (w.horizontalRuler)
        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &w.viewScale, zoomObject);
    if (w.horizontalRuler)
        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetX);
    if (w.verticalRuler) w.verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetY);
}

// A positive factor multiplies the scale, a negative one divides it by its size: 2 doubles, -2
// halves. Zero is not allowed, as it would divide by zero.
void Commands::ZoomAboutCentre(float factor) {
    const UI_REGION &a = w.drawArea;
    const int16_t px = int16_t(a.left + (a.right - a.left + 1) / 2);
    const int16_t py = int16_t(a.top + (a.bottom - a.top + 1) / 2);
    const float x0 = w.ScreenToWorldX(px), y0 = w.ScreenToWorldY(py);
    if (factor > 0)
        w.viewScale *= factor;
    else
        w.viewScale /= -factor;
    if (w.horizontalRuler)
        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &w.viewScale, ID_DRAWING_WINDOW);
    const float x1 = w.ScreenToWorldX(px), y1 = w.ScreenToWorldY(py);
    // The drawing point under the middle of the window shall stay there. If the middle showed x =
    // 200 before and x = 100 after the new scale, the offset changes by -100. Both readings need
    // the old offset, so it is changed only after the second one.
    w.viewOffsetX += x1 - x0;
    w.viewOffsetY += y1 - y0;
    if (w.horizontalRuler)
        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetX);
    if (w.verticalRuler) w.verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetY);
    w.ResetPositionMarkers();
    ViewChanged();
    // Views stored earlier are dropped, so the next CMD_ZOOM_BACK zooms out by the factor instead
    // of restoring one.
    w.viewStackTop = 0;
}

void Commands::Zoom(int16_t code) {
    switch (code) {
    case TOOL_ZOOM_WINDOW:
        // A single click arms the zoom window; a double click disarms it again and shows the
        // fitted view.
        if (IsToolDoubleClick()) {
            w.toolWord &= ~uint32_t(TW_ZOOM_WINDOW);
            w.viewStackTop = 0;
            w.FitView(0);
            ViewChanged();
        } else {
            w.toolWord |= TW_ZOOM_WINDOW;
        }
        break;
    case CMD_ZOOM_IN:
        w.toolWord &= ~uint32_t(TW_ZOOM_WINDOW);
        ZoomAboutCentre(kZoomFactor);
        break;
    case CMD_ZOOM_BACK: {
        w.toolWord &= ~uint32_t(TW_ZOOM_WINDOW);
        // viewStackTop counts the stored views, so the latest lies one below it: with 3 stored,
        // viewStack[2] is restored and 2 remain. An empty stack gives -1, which fails the range
        // test and leads to zooming out about the centre.
        const int16_t top = int16_t(w.viewStackTop - 1);
        if (top >= 0 && top < int16_t(std::size(w.viewStack))) {
            w.viewStackTop = top;
            const ViewState &v = w.viewStack[top];
            w.viewScale = v.scale;
            w.viewOffsetX = v.offsetX;
            w.viewOffsetY = v.offsetY;
            SendRulers(0);
            w.ResetPositionMarkers();
            ViewChanged();
        } else {
            ZoomAboutCentre(-kZoomFactor);
        }
        break;
    }
    case CMD_ZOOM_FIT:
        w.toolWord &= ~uint32_t(TW_ZOOM_WINDOW);
        w.viewStackTop = 0;
        w.FitView(0);
        ViewChanged();
        break;
    case CMD_REFRESH_VIEW:
        w.ResetPositionMarkers();
        ViewChanged();
        break;
    default:
        break;
    }
}

void Commands::ShowOverrideScale() {
    if (overrideOverlayShown != 0) return;
    // Set before the tests below, so the scale counts as shown even when nothing can be drawn;
    // HideOverrideScale resets both marks in that case too.
    overrideOverlayShown = 1;
    cutSharedBlock.overrideScaleShown = 1;
    // The scale is drawn over the vertical scroll bar, and only where the wire marks are drawn
    // too: 150% at the top down to 50%, a tick every 50 rows, each label written downward.
    UIW_SCROLL_BAR *bar = DrawingScrollBar(w, true);
    UI_DISPLAY *display = UIW_WINDOW::display;
    if (!sharedData.isrMarkersEnabled || !bar || !display) return;
    const UI_REGION &r = bar->region;
    const UI_PALETTE *face = w.MapPalette(PM_ANY);
    const UI_PALETTE *marks = w.MapPalette(PM_INACTIVE);
    // A copy, so that the changed foreground colour does not alter the window's own palette.
    UI_PALETTE ink = *face;
    ink.colorForeground = marks->colorForeground;
    display->BeginPaint(w.screenID, r);
    display->Rectangle(w.screenID, r, face, 1, true, false, &w.region);
    for (int k = 0; k < 5; ++k) {
        // The five ticks lie on rows 140, 190, 240, 290 and 340 and are labelled 150%, 125%, 100%,
        // 75% and 50%.
        int y = 140 + 50 * k;
        display->Line(w.screenID, r.left + 1, y, r.left + 5, y, &ink, 1, false, &w.region);
        char label[8];
        std::snprintf(label, sizeof label, "%d%%", 150 - 25 * k);
        // One character is drawn per call, each 8 rows below the last and starting 12 rows above
        // the tick: the four characters of 150% at row 140 begin at rows 128, 136, 144 and 152.
        for (int i = 0; label[i]; ++i)
            display->Text(w.screenID, r.left + 8, y - 12 + 8 * i, label + i, &ink, 1, false, false,
                          &w.region, 5);
    }
    display->EndPaint();
}

void Commands::HideOverrideScale() {
    if (overrideOverlayShown != 1) return;
    cutSharedBlock.overrideScaleShown = 0;
    overrideOverlayShown = 0;
    // The scale was painted over the scroll bar, so the bar's own redisplay is what removes it.
    if (UIW_SCROLL_BAR *bar = DrawingScrollBar(w, true)) bar->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
}

} // namespace

void *EDITOR_GWIN::Information(int16_t request, void *data, int16_t objectID) {
    if (objectID == 0) objectID = ID_WINDOW;
    // While editing is locked, the codes from CMD_FLIP_Y to CMD_UNGROUP are refused with null, and
    // the second set goes to the view instead of being worked on here. Both tests rest on the
    // numeric order of the codes, so a new code placed inside a range is locked with it.
    if (EditLocked()) {
        if (request >= CMD_FLIP_Y && request <= CMD_UNGROUP) return nullptr;
        if (request == CMD_OFFSET_TO_ELEMENT ||
            (request >= CMD_SELECTION_NEXT_LAYER && request <= CMD_SUBTRACT))
            return GWIN::Information(request, data, objectID);
    }
    Commands c(*this);
    switch (request) {
    case CMD_MOVE:
    case CMD_ALIGN:
    case CMD_ROTATE:
    case CMD_SCALE:
    case CMD_DUPLICATE:
        c.Dialog(request);
        return data;
    case CMD_FLIP_Y:
    case CMD_FLIP_X:
        c.Mirror(request);
        return data;
    case CMD_GROUP:
        c.Group();
        return data;
    case CMD_UNGROUP:
        c.Ungroup();
        return data;
    case CMD_UNDO:
    case CMD_REDO:
        c.UndoRedo(request == CMD_UNDO);
        return data;
    case CMD_OFFSET_TO_ELEMENT:
        c.OffsetToElement();
        return data;
    case CMD_SELECT_ALL:
        c.SelectAll();
        return data;
    case CMD_INVERT_SELECTION:
        c.InvertSelection();
        return data;
    case CMD_LAYERS_ALL_ON:
    case CMD_LAYERS_ALL_OFF:
        c.LayersOnOff(request);
        return data;
    case CMD_SELECTION_NEXT_LAYER:
    case CMD_SELECTION_PREV_LAYER:
        c.SelectionToLayer(request);
        return data;
    case CMD_REDUCE_POINTS:
        // The callback receives the old box, so that the area the points covered before is
        // repainted.
        ReducePointsCommand(this, [this](const Box &old) { RedrawArea(&old, 0); });
        return data;
    case CMD_UNION:
    case CMD_SUBTRACT:
        c.Combine(request == CMD_SUBTRACT);
        return data;
    case CMD_MIRROR_DRAWING:
        c.MirrorDrawing();
        return data;
    case CMD_QUICK_COPY:
        c.QuickCopy();
        return data;
    case CMD_QUICK_ROTATE:
        c.QuickRotate();
        return data;
    case CMD_QUICK_MOVE:
        c.QuickMove();
        return data;
    case TOOL_ZOOM_WINDOW:
    case CMD_ZOOM_IN:
    case CMD_ZOOM_BACK:
    case CMD_ZOOM_FIT:
    case CMD_REFRESH_VIEW:
        c.Zoom(request);
        return data;
    case REQ_SHOW_OVERRIDE_SCALE:
        c.ShowOverrideScale();
        return data;
    case REQ_HIDE_OVERRIDE_SCALE:
        c.HideOverrideScale();
        return data;
    default:
        // The tool commands are tried before the view, so a code that ToolCommand takes never
        // reaches GWIN.
        if (ToolCommand(*this, request, data)) return data;
        return GWIN::Information(request, data, objectID);
    }
}
