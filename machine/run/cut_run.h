// The cut run: the commands 10601 to 10605 of the main window.
//
// A real run (10603, 10604) writes the whole cut into the cut program and the run block and
// hands both to the external cut program. A simulation (10605) walks the same way, but the
// machine object performs every move itself on the machine clock; with the estimate switched
// on (sharedData.runTimeEstimate) it only adds up the time the run would take. The commands
// 10601 and 10602 trim the block's left and right faces instead of cutting the drawing.
//
// The drawing is walked pass by pass; a pass walks the layers in the order in which they came
// into use (backwards on odd passes of a repetition run), a layer its objects in cut order,
// turning the rotary table between repetitions and between the angle steps of a layer. Every
// failed move asks whether to go on (message 56); an answer other than continue ends the run,
// and every end of a run switches the heat off and stops the motion.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/cut_program_runner.h"

class HW;
class EbenenCfg;
class CutElement;
class CutLink;

// Command codes.
enum : int16_t {
    CMD_CUT_TRIM_LEFT = 10601,
    CMD_CUT_TRIM_RIGHT = 10602,
    CMD_CUT_RUN = 10603,
    CMD_CUT_RUN_2 = 10604,
    CMD_CUT_SIMULATE = 10605,
};

// Cut option bits: the drawing's cut options (drawingHeader.flags).
enum : uint16_t {
    CUT_START_AT_ZERO = 0x0001, // before the first layer: around the block to the zero point, stop
    CUT_AUTO_SECOND_RUN = 0x0004,     // a trim is followed by the drawing cut
    CUT_END_HEAT_OFF = 0x0100,        // at the end (with CUT_END_TO_ZERO): heat off
    CUT_END_TO_ZERO = 0x0200,         // at the end: around the block and back to the zero point
    CUT_END_STOP = 0x0400,            // at the end (with CUT_END_TO_ZERO): stop before the travel
    CUT_LAYER_BACK_TO_START = 0x0800, // after each layer: back to the layer's start point
};

// Basic option: the simulation shows the part itself, in block-face coordinates.
constexpr uint16_t OPT_SIM_PART_VIEW = 0x0020;

// Numbered messages and texts of the run.
constexpr int MSG_CUT_STOP_POINT = 51;        // question at a stop point: OK goes on
constexpr int MSG_CUT_MOVE_FAILED = 56;       // a move failed: continue (11005) or abort
constexpr int MSG_CUT_NO_MATERIAL = 63;       // no current material
constexpr int MSG_HEAT_OUT_OF_RANGE = 68;     // the material's heat cannot be set; the heat
constexpr int MSG_CUT_HEAT_OUT_OF_RANGE = 69; // an element's heat cannot be set; heat, layer
constexpr int MSG_CUT_LEFT_OUT_SYNC = 70;     // an object left out: A and B differ in sync points
constexpr int MSG_CUT_LEFT_OUT_PARTNER = 71;  // an object left out: its partner is not its own
constexpr int MSG_CUT_LEFT_OUT_NO_PATH = 72;  // an object left out: no cut path was prepared
constexpr int MSG_CUT_NOTHING = 73;           // the run of the drawing cut nothing
constexpr int MSG_CUT_PROGRAM_FILE = 7;       // the cut program could not be written; the file name
constexpr int TEXT_CUT_OBJECT = 6;            // status: cutting object (cut number, layer)
constexpr int TEXT_CUT_LAYER_OBJECT = 7;      // status: layer start or return (cut number, layer)
constexpr int POINTER_ARROW = -1200;
constexpr int POINTER_BUSY = -1221;
constexpr int16_t ANSWER_CUT_CONTINUE = 11005;
constexpr int16_t ANSWER_CUT_GO_ON = 11000;

// What the run shows and asks of the screen. The base does nothing; the main window and the
// drawing window put their own in place.
class CutRunUi {
public:
    virtual ~CutRunUi() = default;
    virtual void Beep() {}
    virtual void MousePointer(int) {}
    // The run's title and palette while it runs ("SIMULATION - " in front in a simulation).
    virtual void BeginTitle(bool) {}
    virtual void EndTitle() {}
    // Language text `text` formatted with a cut number and a layer, in the status line.
    virtual void StatusText(int, int16_t, uint8_t) {}
    virtual void ClearStatus() {}
    // The drawing window repaints completely (between the passes of a repetition run).
    virtual void RepaintDrawing() {}
    // The wire marks move to the machine's positions after a simulation.
    virtual void MoveWireMarks() {}
    // The main window's title with the drawing's path.
    virtual void RestoreMainTitle() {}
};

// The runner in place while none is installed finishes the program file, records the call and,
// as nothing moved the machine, takes the positions back from the run block.
class StandInCutProgramRunner : public CutProgramRunner {
public:
    void RunCutProgram() override;
    int calls = 0;
};

// The external cut program link as the run's runner.
class LinkCutProgramRunner : public CutProgramRunner {
public:
    explicit LinkCutProgramRunner(CutLink &link) : link_(link) {}
    void RunCutProgram() override;

private:
    CutLink &link_;
};

// Program-wide state of the run (main thread only). The answer of the last question is the
// link's cutRunAnswer, shared with the questions after the external program.
struct CutRunState {
    float lastRotaryAngle = -1.0f; // angle of the last layer cut in a repetition run
    int16_t layerPreviewStart = 0; // 1 from the start of a layer's preview until its first move
    CutRunUi *ui = nullptr;        // null: the base that does nothing
    CutProgramRunner *runner = nullptr; // null: the stand-in
    int pairsCut = 0;                   // pairs emitted in this run (not counting previews)
    std::vector<int32_t> leftOut;       // ids of the objects the run left out and named
};
extern CutRunState cutRunState;
extern StandInCutProgramRunner standInCutProgramRunner;

CutRunUi &CutUi();

// The run entry for the commands 10601 to 10605.
void CutRun(HW &hw, int16_t code);
// Whether every element the run of the drawing would cut (or, for the block trim, the current
// material) has a heat the machine can set; the first that has not is named in a message with
// its layer.
bool HeatsPossible(bool trim);
// The command as the main window runs it: a trim (10601, 10602) with CUT_AUTO_SECOND_RUN is
// followed by the drawing cut 10603 or 10604 when the drawing lies inside the travel.
void CutRunCommand(HW &hw, int16_t code);
uint16_t CutOptions();
// One layer in pass m; 0, or 1 when the operator aborted.
int CutLayer(HW &hw, EbenenCfg &layer, CutElement *a, CutElement *b, int m);

// Flags of the moves: projected onto the towers unless a simulation shows the part.
bool CutPartView();
uint8_t CutProjectionFlag();

// Positions of the four axes in mm relative to the zero point; with MOVE_PROJECTED taken back
// from the towers to the block faces (the layer's plane distances; null = the block's).
void CutCurrentPositionMm(const HW &hw, float &xa, float &ya, float &xb, float &yb, uint8_t flags,
                          const EbenenCfg *layer);
float CutAxisPositionMm(const HW &hw, int axis);
// A move of the run; with MOVE_PROJECTED the target is projected onto the towers first. A
// failed move asks AskStopCutRun; 1 when the run is to be aborted, else 0.
int CutMoveMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed, uint8_t flags);
// After a failed move: in a simulation 1 at once; otherwise the heat goes off and message 56
// asks; continue clears the failure, switches the heat on again and returns 0, anything else
// returns 1 (the heat stays off).
int AskStopCutRun(HW &hw);
// A stop point: a stop record in a real run, message 51 in a simulation (an answer other than
// OK stops the run), nothing while only estimating.
void CutStopPoint();
