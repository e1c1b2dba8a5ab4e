// The contour check of the drawing.
#include "geometry/contour_check.h"

#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/document_view.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/undo.h"
#include "geometry/prepare.h"

ContourCheckUi contourCheckUi;

void RepaintDrawing() {
    if (contourCheckUi.repaintAll) contourCheckUi.repaintAll();
}

namespace {

constexpr int16_t kUndoLayersChanged = 1;

int SetPointer(int image) {
    return prepareUi.setPointerImage ? prepareUi.setPointerImage(image) : 0;
}

// The first object whose paths the view shows and that will be prepared again: only then is
// the overlay taken off while the check works.
bool ShownObjectChanges() {
    uint16_t shown = ViewShownPaths();
    if (!(shown & (SHOWN_KERF_PATHS | SHOWN_PROJECTED_PATHS))) return false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!(e->flags & OF_CHANGED) || !ObjectVisible(e)) continue;
        if ((e->flags & OF_AUXILIARY) && !(shown & SHOWN_AUXILIARY_CUTS)) continue;
        if (shown & SHOWN_KERF_PATHS) return true;
        if (static_cast<CutElement *>(e)->projectedPath.First()) return true;
    }
    return false;
}

// One record of the layer step: the element as an object that is not moved, with its own
// element in the layer list, so that the step reads back as any move with layer changes.
// An element already on the layer gets no record: a pair whose sides both fail comes here
// twice, and a second record holding the new layer as the old one would make the undo put the
// element back onto the new layer.
void MoveToLayer(CutElement *e, uint8_t layer) {
    if (e->layer == layer) return;
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteFloat(0.0f);
    undoBuffer.WriteFloat(0.0f);
    undoBuffer.WriteShort(1);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(e->layer);
    undoBuffer.WriteLong(0);
    e->SetLayer(layer);
}

} // namespace

void MarkAllObjectsChanged() {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        e->flags |= OF_CHANGED;
}

int CheckAllContours() {
    travelFailureCount = 0;
    if (currentMaterial.IsEmpty()) {
        ReportMessage(MSG_NO_MATERIAL);
        return 0;
    }
    int previousPointer = SetPointer(CHECK_POINTER_BUSY);
    contourDialogChoice &= uint16_t(~CONTOUR_DIALOG_SUPPRESSED);

    bool overlayOff = false;
    if (ShownObjectChanges() && contourCheckUi.drawItem)
        overlayOff = contourCheckUi.drawItem(CHECK_ERASE_OVERLAY) != 0;

    // Layers emptied by the moves stay until they are purged into the step.
    LayerRecordHold hold;
    bool stepOpen = false, selectionCleared = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *object = static_cast<CutElement *>(e);
        if (PrepareObjectContour(object, 1) >= 0) continue;
        if (contourDialogChoice & CONTOUR_CHOICE_MOVE) {
            if (!stepOpen) {
                undoBuffer.Add(MessageText(TEXT_CONTOUR_UNDO), kUndoLayersChanged);
                stepOpen = true;
            }
            uint8_t layer = uint8_t(((contourDialogChoice >> 8) + 1) & 0xFF);
            MoveToLayer(object, layer);
            if (CutElement *partner = object->Partner()) MoveToLayer(partner, layer);
        } else if (contourDialogChoice & CONTOUR_CHOICE_SELECT) {
            if (!selectionCleared) {
                selection.Clear(0);
                selectionCleared = true;
            }
            selection.Add(object);
        }
    }
    if (stepOpen) {
        undoBuffer.WriteLong(0);
        PurgeLayersInto(undoBuffer); // ends the deleted-layer section with its own 0
        undoBuffer.CheckWrite();
        if (documentUi.refreshLayerBar) documentUi.refreshLayerBar();
    }

    if (overlayOff && contourCheckUi.drawItem) contourCheckUi.drawItem(CHECK_DRAW_OVERLAY);
    SetPointer(previousPointer);
    if (documentUi.hasStatusLine && documentUi.hasStatusLine() && documentUi.showStatusText)
        documentUi.showStatusText(nullptr);

    if (travelFailureCount > 0) {
        ReportMessage(MSG_OUTSIDE_TRAVEL, int(travelFailureCount));
        return 0;
    }
    return 1;
}
