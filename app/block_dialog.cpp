// The block definition dialog.
#include "app/block_dialog.h"

#include <cstdlib>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/material.h"
#include "document/program_events.h"
#include "geometry/contour_check.h"
#include "machine/hw.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/material_dialogs.h"
#include "ui/run_modal.h"

// Edits the workpiece block, some machine distances and the default material in one dialog. Block
// and machine values go from the globals into the fields in the constructor and come back in
// TakeValues. Material takes a separate path: Event runs a chooser or an editor, and TakeMaterial
// then passes currentMaterial on to the machine, the cut elements and the main window's callback
// without waiting for OK.
void (*defaultMaterialChanged)() = nullptr;

namespace {

enum : uint16_t {
    G_FACES = 802,
    G_PLACE = 803,
    G_CENTRING = 20,
    F_WIDTH_A = 520,
    F_HEIGHT_A = 521,
    F_WIDTH_B = 522,
    F_OFFSET_B = 524,
    F_FACE_OFFSET = 509,
    F_LENGTH = 508,
    F_TOWER_DISTANCE = 507,
    F_CLEARANCE = 510,
    F_BELOW_BLOCK = 512,
    F_PAUSE = 513,
    F_MATERIAL_NAME = 202,
    F_B_DIFFERS = 380,
    // Shares number 380 with F_B_DIFFERS; the group given to Field tells the two boxes apart.
    F_NOT_CENTRED = 380,
    F_CENTRED = 381,
    F_STORE_MATERIAL = 387,
};

// Of the material record, field 0 is used here as the name, field 1 as the speed and field 2 as
// the heat.
float MaterialHeat(const MaterialRecord &m) {
    return float(m.FieldValue(2));
}

bool MaterialStored(const MaterialRecord &m) {
    return !m.IsEmpty() && FindMaterialRecord(m, MaterialHeat(m)) != nullptr;
}

} // namespace

BLOCK_DEFINITION::BLOCK_DEFINITION() : SETTINGS_DIALOG("BLOCK_NEU") {
    const BLOCK &b = workpieceBlock;
    const HW *hw = machineObject;
    SetReal(Get(F_WIDTH_A), b.widthA);
    SetReal(Get(F_HEIGHT_A), b.heightA);
    SetReal(Get(F_WIDTH_B), b.widthB);
    SetReal(Get(F_OFFSET_B), b.offsetXB);
    SetReal(Get(F_FACE_OFFSET), b.faceDistanceA);
    SetReal(Get(F_LENGTH), b.length);
    if (hw) SetReal(Get(F_TOWER_DISTANCE), hw->wireGuideDistance);
    SetInteger(Get(F_CLEARANCE), b.clearance);
    if (hw) SetInteger(Get(F_BELOW_BLOCK), hw->blockLowerMargin);
    SetInteger(Get(F_PAUSE), b.waitSeconds);

    ShowMaterial();
    // Storing is offered only for a material that exists and that the database lacks.
    if (currentMaterial.IsEmpty() || MaterialStored(currentMaterial))
        DisableField(Get(F_STORE_MATERIAL));

    // The B face differs when its width or its x offset does: equal widths with an offset of 2
    // tick the box, equal widths with offset 0 leave it clear.
    bool differs = b.widthB != b.widthA || b.offsetXB != 0.0f;
    SetCheck(Field(G_FACES, F_B_DIFFERS), differs);
    if (!differs) {
        DisableField(Get(F_WIDTH_B));
        DisableField(Get(F_OFFSET_B));
    }
    SetCheck(Field(G_CENTRING, b.Centred() ? F_CENTRED : F_NOT_CENTRED), true);
}

void BLOCK_DEFINITION::ShowMaterial() {
    if (!currentMaterial.IsEmpty()) SetText(Get(F_MATERIAL_NAME), currentMaterial.FieldText(0));
}

void BLOCK_DEFINITION::BFaceFields(bool differs) {
    if (differs) {
        EnableField(Get(F_WIDTH_B));
        EnableField(Get(F_OFFSET_B));
        return;
    }
    DisableField(Get(F_WIDTH_B));
    DisableField(Get(F_OFFSET_B));
    // The width comes from the A field as it now stands, not from the block, so that TakeValues
    // later reads matching widths from the greyed field.
    SetReal(Get(F_WIDTH_B), GetReal(Get(F_WIDTH_A), 0));
    SetReal(Get(F_OFFSET_B), 0.0f);
}

void BLOCK_DEFINITION::TakeMaterial() {
    if (currentMaterial.IsEmpty()) return;
    documentModified = 1;
    ShowMaterial();
    // A material that the database does not hold yet may be stored.
    if (MaterialStored(currentMaterial))
        DisableField(Get(F_STORE_MATERIAL));
    else
        EnableField(Get(F_STORE_MATERIAL));
    ApplyMaterialToMachine(currentMaterial);
    // Decimals are cut off, and text that does not start with a number gives 0.
    int16_t speed = int16_t(std::atoi(currentMaterial.FieldText(1).c_str()));
    float heat = MaterialHeat(currentMaterial);
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        if (auto *cut = dynamic_cast<CutElement *>(e)) {
            // Every cut element gets the new values, replacing any speed or heat it had of its
            // own; other elements are passed over.
            cut->speed = speed;
            cut->heat = heat;
        }
    MarkAllObjectsChanged();
    if (defaultMaterialChanged) defaultMaterialChanged();
}

EVENT_TYPE BLOCK_DEFINITION::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    switch (ccode) {
    case EV_BLOCK_TOGGLE:
        if (!sender) return ccode;
        if (GroupOf(sender) == G_FACES) {
            BFaceFields(GetCheck(sender));
        } else if (GroupOf(sender) == G_PLACE) {
            float distance = GetReal(Get(F_TOWER_DISTANCE), 0);
            float length = GetReal(Get(F_LENGTH), 0);
            // Centres the block between the towers: a distance of 1000 and a length of 600 leave
            // 200 in front of the A face. A block longer than the distance gives a negative value.
            SetReal(Get(F_FACE_OFFSET), (distance - length) / 2.0f);
        }
        return ccode;
    case EV_FIELD_CHANGED: {
        // A greyed B width is the sign that the B face follows the A face, so a change in that
        // group copies width A across.
        UI_WINDOW_OBJECT *widthB = Get(F_WIDTH_B);
        if (sender && GroupOf(sender) == G_FACES && widthB &&
            (widthB->woFlags & WOF_NON_SELECTABLE))
            SetReal(widthB, GetReal(Get(F_WIDTH_A), 0));
        return ccode;
    }
    case EV_BLOCK_CHOOSE_MATERIAL: {
        if (!windowManager) return ccode;
        auto *database = new MATDBF_DIALOG;
        windowManager->Add(database);
        if (RunModal(this, database) == 1) TakeMaterial();
        return ccode;
    }
    case EV_BLOCK_EDIT_MATERIAL: {
        if (!windowManager) return ccode;
        // The editor works on a copy, so cancelling it leaves currentMaterial as it was.
        MaterialRecord copy = currentMaterial;
        auto *dialog = new MAT_DIALOG(&copy);
        windowManager->AddCentred(dialog);
        if (RunModal(this, dialog) == 1) {
            currentMaterial = copy;
            TakeMaterial();
        }
        return ccode;
    }
    case EV_BLOCK_STORE_MATERIAL:
        if (currentMaterial.IsEmpty()) return ccode;
        AppendMaterialRecord(currentMaterial);
        // The button is greyed only if the record is found after appending; otherwise storing can
        // be tried again.
        if (MaterialStored(currentMaterial)) DisableField(sender ? sender : Get(F_STORE_MATERIAL));
        return ccode;
    case EV_REFRESH:
        TakeMaterial();
        return ccode;
    default:
        return SETTINGS_DIALOG::Event(event);
    }
}

void BLOCK_DEFINITION::TakeValues() {
    BLOCK &b = workpieceBlock;
    HW *hw = machineObject;
    float widthA = GetReal(Get(F_WIDTH_A), b.widthA);
    float heightA = GetReal(Get(F_HEIGHT_A), b.heightA);
    float widthB = GetReal(Get(F_WIDTH_B), b.widthB);
    // A width of zero for the B face means the same width as the A face.
    if (widthB == 0.0f) widthB = widthA;
    float offsetB = GetReal(Get(F_OFFSET_B), b.offsetXB);
    float faceOffset = GetReal(Get(F_FACE_OFFSET), b.faceDistanceA);
    float length = GetReal(Get(F_LENGTH), b.length);
    float distance = GetReal(Get(F_TOWER_DISTANCE), hw ? hw->wireGuideDistance : 0.0f);
    b.clearance = uint16_t(GetInteger(Get(F_CLEARANCE), b.clearance));

    // The prepared contours depend on where the faces stand between the towers.
    if (faceOffset != b.faceDistanceA || length != b.length ||
        (hw && distance != hw->wireGuideDistance)) {
        documentModified = 1;
        MarkAllObjectsChanged();
    }
    // These values are stored only after the comparison above, which needs the old ones.
    b.faceDistanceA = faceOffset;
    b.length = length;
    if (hw) hw->wireGuideDistance = distance;
    // The B face is as high as the A face; its y offset stays.
    b.SetFaces(widthA, heightA, widthB, heightA, offsetB, b.offsetYB);
    if (hw) hw->blockLowerMargin = uint16_t(GetInteger(Get(F_BELOW_BLOCK), hw->blockLowerMargin));
    b.waitSeconds = uint16_t(GetInteger(Get(F_PAUSE), b.waitSeconds));

    // Read before the flag is rewritten below, because only a change of centring may touch the
    // zero points.
    bool wasCentred = b.Centred();
    bool centred = GetCheck(Field(G_CENTRING, F_CENTRED), wasCentred);
    if (hw && wasCentred && !centred) {
        // Leaving centring brings back the zero points saved on entering it; slot 1 of the store
        // belongs to index 2 of zeroPoint.
        hw->zeroPoint[0] = hw->storedZeroX[0];
        hw->zeroPoint[2] = hw->storedZeroX[1];
    } else if (hw && !wasCentred && centred) {
        // Saved before both are overwritten with the same centred position. Doing this while
        // already centred would replace the saved points with centred ones.
        hw->storedZeroX[0] = hw->zeroPoint[0];
        hw->storedZeroX[1] = hw->zeroPoint[2];
        hw->zeroPoint[0] = hw->zeroPoint[2] = hw->MmToStepsX(hw->blockDistanceA);
    }
    SetBits(b.flags, uint16_t(BLOCK_CENTRED), centred);
}

int16_t RunBlockDialog(UI_WINDOW_OBJECT *owner) {
    // Checked before the dialog is built, so there is nothing to delete on this way out.
    if (!UI_WINDOW_OBJECT::windowManager) return 0;
    auto *dialog = new BLOCK_DEFINITION;
    UI_WINDOW_OBJECT::windowManager->AddCentred(dialog);
    return RunModal(owner, dialog);
}
