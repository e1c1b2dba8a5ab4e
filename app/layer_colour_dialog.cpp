// The layer colour file and the layer colour dialog.
#include "app/layer_colour_dialog.h"

#include "app/loader_tables.h"
#include "document/layer_colour.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "platform/dos/file.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "ui/message.h"
#include "ui/run_modal.h"

#include <cstdio>
#include <string>

namespace {

// Keeps a pair of colours for each layer in a flat binary table and lets the operator edit the
// pairs. When the dialog is built it copies layerColorTable into 255 layer buttons; later choices
// change only those buttons until OK has Store write them back to the table and the file. Choosing
// a layer sends EV_REFRESH, which moves both colour lists to that layer's colours, while choosing
// a colour changes the current layer's button. A colour index is simply the item's position in its
// colour list, so the order of the lists matters.
constexpr int kTextLayer = 47; // "Ebene %d"
constexpr int kMsgFileError = 7;
constexpr int kLayerButtonWidth = 16;
constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;

void Pointer(UI_EVENT_MANAGER *events, EVENT_TYPE image) {
    if (events) events->Event(UI_EVENT(image), E_MOUSE);
}

// Null when the resource lacks the field or the field is no such list, so callers must test the
// result before using it.
UIW_WINDOW *List(UIW_WINDOW *dialog, uint16_t number) {
    UI_WINDOW_OBJECT *o = dialog->Get(number);
    return o && o->IsA(ID_VT_LIST) ? static_cast<UIW_WINDOW *>(o) : nullptr;
}

// The position of an item in its list, -1 when it is none of the list's.
int Position(const UIW_WINDOW *list, const UI_WINDOW_OBJECT *item) {
    int i = 0;
    for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i)
        if (o == item) return i;
    return -1;
}

} // namespace

bool ReadLayerColourFile(const char *fileName) {
    int handle = DosOpen(fileName, DOS_OPEN_READ);
    if (handle < 0) return false;
    // One byte more than the table tells a longer file.
    uint8_t bytes[kLayerColourFileSize + 1] = {};
    int32_t n = DosRead(handle, bytes, kLayerColourFileSize + 1);
    DosClose(handle);
    if (n < 0) return false;
    bool damaged = n != kLayerColourFileSize;
    // The low byte is the A colour and the high byte the B colour: bytes 7 and 1 give 0x0107. A
    // file of 10 bytes fills five entries and, through the zeroed buffer, sets the other 251 to 0.
    for (int i = 0; i < 256; i++) {
        layerColorTable[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        damaged = damaged || bytes[2 * i] >= LAYER_PALETTE_COUNT ||
                  bytes[2 * i + 1] >= LAYER_PALETTE_COUNT;
    }
    if (damaged)
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_LAYER_COLOUR_FILE_DAMAGED, fileName);
    return true;
}

bool WriteLayerColourFile(const char *fileName) {
    uint8_t bytes[kLayerColourFileSize];
    for (int i = 0; i < 256; i++) {
        bytes[2 * i] = uint8_t(layerColorTable[i]);
        bytes[2 * i + 1] = uint8_t(layerColorTable[i] >> 8);
    }
    // The new contents are written beside the old file, so a full disk or a failed write leaves
    // the old one untouched.
    std::string temporary = std::string(fileName) + ".$$$";
    int handle = DosCreate(temporary.c_str());
    if (handle < 0) return false;
    // The data is committed before the rename, so that the old file is given up only once the new
    // one has been written out.
    bool ok = DosWrite(handle, bytes, kLayerColourFileSize) == kLayerColourFileSize &&
              DosCommit(handle) == 0;
    // DosClose stands before "&& ok" so that the handle is closed even after a failed write.
    ok = DosClose(handle) == 0 && ok;
    if (ok && DosRename(temporary.c_str(), fileName) == 0) return true;
    DosDelete(temporary.c_str());
    return false;
}

E_BUTTON::E_BUTTON(const char *text, uint8_t l, uint8_t a, uint8_t b)
    : UIW_BUTTON(0, 0, kLayerButtonWidth, text, BTF_SEND_MESSAGE | BTF_NO_TOGGLE, 0, nullptr,
                 EV_REFRESH),
      layer(l), colourA(a), colourB(b) {}

// The A sample is followed by a gap of 5 pixels, the B sample and 5 more up to the edge. With
// samples 20 wide and a right edge at 300, A starts at 250 and B at 275. A sample without an image
// has width 0 and takes no room beyond the gaps.
void E_BUTTON::DrawSwatches(const UI_REGION &area) {
    if (!display) return;
    // Both samples at the right end, centred on the line as the A sample's height gives.
    int x = area.right - swatchA.width - swatchB.width - 10;
    int y = area.top + (area.bottom - area.top - swatchA.height) / 2 - 1;
    UI_REGION clip = area;
    if (swatchA.image) KitDrawBitmap(this, x, y, *swatchA.image, clip);
    if (swatchB.image) KitDrawBitmap(this, x + swatchA.width + 5, y, *swatchB.image, clip);
}

void E_BUTTON::DrawListDecoration(const UI_REGION &line) {
    DrawSwatches(line);
}

// The button paints its line first, since the samples lie on top of it and would otherwise be
// covered.
EVENT_TYPE E_BUTTON::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    UIW_BUTTON::DrawItem(event, ccode);
    DrawSwatches(region);
    return ccode;
}

Ebenen_Color_Dialog::Ebenen_Color_Dialog()
    : UIW_WINDOW("EBENEN_COLOR", nullptr, nullptr, objectTable, userFunctionTable) {
    Pointer(eventManager, kPointerBusy);
    if (windowManager) windowManager->AddCentred(this);
    coloursA = List(this, LAYER_COLOURS_A);
    coloursB = List(this, LAYER_COLOURS_B);
    layers = List(this, LAYER_COLOUR_LAYERS);
    if (coloursA) {
        int k = 0;
        for (UI_WINDOW_OBJECT *o = coloursA->First(); o && k < kLayerSwatchCount;
             o = o->Next(), ++k) {
            LayerSwatch &s = swatches[k];
            o->Information(I_GET_BITMAP_WIDTH, &s.width);
            o->Information(I_GET_BITMAP_HEIGHT, &s.height);
            s.image = static_cast<const KIT_BITMAP *>(o->Information(I_GET_BITMAP_ARRAY, nullptr));
            // Width and height are reset together with the missing image, so that an item without
            // a picture does not shift the other sample.
            if (!s.image) s = LayerSwatch{};
        }
    }
    if (layers) {
        const char *format = MessageText(kTextLayer);
        // The buttons go in by rising number, so the button at position k stands for layer k + 1.
        // Store relies on this order, because it writes by position and not by the button's layer
        // number.
        for (int n = 1; n <= 255; n++) {
            char text[40];
            std::snprintf(text, sizeof text, format ? format : "%d", n);
            auto *button = new E_BUTTON(text, uint8_t(n), LayerColour(int16_t(n), 0),
                                        LayerColour(int16_t(n), 1));
            button->swatchA = Swatch(button->colourA);
            button->swatchB = Swatch(button->colourB);
            layers->AddObject(button);
        }
        static_cast<UIW_VT_LIST *>(layers)->Choose(0);
    }
    Pointer(eventManager, kPointerNormal);
}

LayerSwatch Ebenen_Color_Dialog::Swatch(int colour) const {
    // A colour the file gave that has no sample shows none.
    return colour >= 0 && colour < kLayerSwatchCount ? swatches[colour] : LayerSwatch{};
}

E_BUTTON *Ebenen_Color_Dialog::CurrentLayer() const {
    return layers ? static_cast<E_BUTTON *>(layers->Current()) : nullptr;
}

// Fills entries 0 to 254 from the buttons; entry 255 has no button and keeps its value, though the
// file holds it too.
void Ebenen_Color_Dialog::Store() {
    int k = 0;
    for (UI_WINDOW_OBJECT *o = layers ? layers->First() : nullptr; o; o = o->Next(), ++k) {
        auto *b = static_cast<E_BUTTON *>(o);
        layerColorTable[k] = uint16_t(b->colourA | b->colourB << 8);
    }
    // The table holds the colours now whatever becomes of the file; a file that cannot be
    // written is reported, so that the operator knows they will not last.
    if (!WriteLayerColourFile())
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFileError, kLayerColourFile);
}

EVENT_TYPE Ebenen_Color_Dialog::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    if (ccode >= CMD_LAYER_COLOUR_FIRST && ccode < CMD_LAYER_COLOUR_FIRST + 16) {
        E_BUTTON *layer = CurrentLayer();
        if (!layer || !sender) return ccode;
        // Both lists send commands from the same range, so the parent of the chosen item tells
        // whether side A or side B is meant.
        if (coloursA && sender->parent == coloursA) {
            layer->colourA = uint8_t(Position(coloursA, sender));
            layer->swatchA = Swatch(layer->colourA);
        } else if (coloursB && sender->parent == coloursB) {
            layer->colourB = uint8_t(Position(coloursB, sender));
            layer->swatchB = Swatch(layer->colourB);
        }
        KitRedisplay(layers);
        return ccode;
    }
    switch (ccode) {
    case EV_REFRESH:
        // The cast also filters the event: without a layer button as its data nothing is moved in
        // the colour lists.
        if (auto *layer = dynamic_cast<E_BUTTON *>(sender)) {
            if (coloursA) static_cast<UIW_VT_LIST *>(coloursA)->Choose(layer->colourA);
            if (coloursB) static_cast<UIW_VT_LIST *>(coloursB)->Choose(layer->colourB);
        }
        return ccode;
    case CMD_DEFAULT_LAYER_COLOURS: {
        Pointer(eventManager, kPointerBusy);
        int k = 0;
        for (UI_WINDOW_OBJECT *o = layers ? layers->First() : nullptr; o; o = o->Next(), ++k) {
            auto *b = static_cast<E_BUTTON *>(o);
            // The defaults repeat every six layers, with A in 7 to 12 and B in 1 to 6. Layer 1 (k
            // = 0) gets 7 and 1, layer 6 gets 12 and 6, and layer 7 starts again with 7 and 1.
            // They reach the table only on OK.
            b->colourA = uint8_t(7 + k % 6);
            b->colourB = uint8_t(1 + k % 6);
            b->swatchA = Swatch(b->colourA);
            b->swatchB = Swatch(b->colourB);
        }
        if (layers) KitRedisplay(layers);
        Pointer(eventManager, kPointerNormal);
        return ccode;
    }
    case CMD_OK:
        Pointer(eventManager, kPointerBusy);
        Store();
        Pointer(eventManager, kPointerNormal);
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    // Nothing has to be undone here, since the choices so far exist only in the buttons.
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
