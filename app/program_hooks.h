// The program's answers to the hooks and screen interfaces through which the machine side, the
// view and the dialogs reach the screen: the cut run's screen, the external cut program's
// screen, the wire marks of the step generator and of the simulation, the out-of-memory steps,
// the help of the program controls and of F1, the point information of the zero and reference
// marks and the title after a change of the default material. Start-up installs them all in
// one place, before the main window is built; shutdown takes them back.
#pragma once

#include <cstdint>

class CutRunUi;
class CutLinkScreen;
class UI_WINDOW_OBJECT;

// Installs the hooks that reach the program's windows (the lower layers' ones, InstallLayerHooks,
// come first); RemoveProgramHooks puts the do-nothing defaults back.
void InstallProgramHooks();
void RemoveProgramHooks();
// The part of them through which the lower layers reach the layers above: the document the
// screen, the layer bar, the status line, the view's and the machine's chunks of a drawing and
// the machine's settings; the geometry the machine's settings, its dialogs and the drawing
// window; the drawing window its editor half. Start-up installs them first of all, and the
// program's tests before every test; removing takes back the ones that reach the windows.
void InstallLayerHooks();
void RemoveLayerHooks();

// The program's own screens of the cut run and of the external cut program.
CutRunUi &ProgramCutRunUi();
CutLinkScreen &ProgramCutLinkScreen();

// Shows what was drawn: the screen's picture follows at once, also inside a long run.
void FlushScreen();

// The help page of the context of an object: its own help context or the first of its parents;
// topic 100 when none names one.
void ShowHelpOf(UI_WINDOW_OBJECT *object);
void ShowHelpPage(uint16_t helpContext);
