// BLOCK_DEFINITION: the dialog of the workpiece block ("BLOCK_NEU"): the sizes of the A and B
// faces, the B face's offset, the block's place between the towers (with the tower distance of
// the machine), the travel clearances, the centring of the faces on the wire axis and the
// default material. Block and machine values are taken only on OK; a material chosen or edited
// here takes effect at once, also when the dialog is then cancelled.
#pragma once

#include <cstdint>

#include "ui/settings_dialog_base.h"

constexpr EVENT_TYPE CMD_BLOCK_DIALOG = 10402;
enum : EVENT_TYPE {
    EV_BLOCK_TOGGLE = 12016,          // the B-face box and the centre button
    EV_BLOCK_STORE_MATERIAL = 12023,  // store the default material in the database
    EV_BLOCK_EDIT_MATERIAL = 12024,   // edit the default material
    EV_BLOCK_CHOOSE_MATERIAL = 10009, // choose the default material from the database
};

// Called by the material steps of the dialog once the default material changed, so that the
// main window shows its name in the title; null until the main window sets it.
extern void (*defaultMaterialChanged)();

class BLOCK_DEFINITION : public SETTINGS_DIALOG {
public:
    BLOCK_DEFINITION();
    EVENT_TYPE Event(const UI_EVENT &event) override;

protected:
    void TakeValues() override;

private:
    void BFaceFields(bool differs);
    void TakeMaterial();
    void ShowMaterial();
};

// Build, centre and run modally; 1 when the dialog was closed with OK.
int16_t RunBlockDialog(UI_WINDOW_OBJECT *owner);
