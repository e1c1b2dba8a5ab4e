// What the document asks of the layers above it: the screen's numbered messages, the layer
// bar's repaint, the status line and the operator's answer to a critical error, the machine's
// settings that a drawing carries, and the out-of-memory path. The program installs the real
// answers at start-up; every pointer may be null, and then the document goes on without that part
// (tools and tests without a screen or a machine).
#pragma once

#include <cstdint>

struct DocumentUi {
    // Shows numbered message n with a text (null: an empty text) or a number as its argument;
    // the answer.
    int16_t (*messageText)(int n, const char *argument) = nullptr;
    int16_t (*messageNumber)(int n, int argument) = nullptr;
    // Shows numbered message n with a number and a text (null: an empty text); the answer.
    int16_t (*messageNumberText)(int n, int number, const char *text) = nullptr;
    // The same with a text and a number, in this order.
    int16_t (*messageTextNumber)(int n, const char *text, int number) = nullptr;
    // Shows numbered message n, which takes no argument; the answer.
    int16_t (*messagePlain)(int n) = nullptr;
    // Shows the message of the recorded DOS critical error; the answer.
    int16_t (*criticalErrorPrompt)() = nullptr;
    // The layer bar's repaint after the layers in use or their visibility changed (the cells
    // themselves are the layer list's, document/layer.h).
    void (*refreshLayerBar)() = nullptr;
    // The status line: whether there is one, a free text, the help text of a context.
    bool (*hasStatusLine)() = nullptr;
    void (*showStatusText)(const char *text) = nullptr;
    void (*showStatusHelp)(uint16_t helpContext) = nullptr;
    // The out-of-memory path; it does not return.
    void (*outOfMemory)() = nullptr;
};
extern DocumentUi documentUi;

// Numbered message n through the hooks above, for the layers below the screen; ANSWER_NONE
// (document/answers.h) while no screen answers.
int16_t ReportMessage(int n);
int16_t ReportMessage(int n, const char *argument);
int16_t ReportMessage(int n, int argument);
int16_t ReportMessage(int n, int number, const char *text);
int16_t ReportMessage(int n, const char *text, int number);

// The machine's settings that the drawing reads and sets: the workpiece block chunk's wire
// guide distance, lower margin and zero point, the material's cut speed, heat and waiting
// time, the machine's default heat and rotary speed. Null while there is no machine object:
// then the defaults below stand in and nothing is set.
class DocumentMachine {
public:
    virtual ~DocumentMachine() = default;
    virtual float HeatValue() const = 0;
    virtual float RotarySpeed() const = 0;
    virtual float WireGuideDistance() const = 0;
    virtual uint16_t BlockLowerMargin() const = 0;
    // A loaded block: its wire guide distance, its lower margin when the chunk has one, and,
    // for a centred block, the zero point of both towers at the block's distance from side A.
    virtual void TakeBlock(float wireGuideDistance, const uint16_t *lowerMargin, bool centred) = 0;
    // A loaded or chosen material: cut speed, heat and waiting time (tenths of a second).
    virtual void TakeMaterial(uint16_t cutSpeed, float heat, uint16_t wait) = 0;
};
// The machine the document works with; null without one.
DocumentMachine *CurrentDocumentMachine();
// The program's answer; null takes it away.
extern DocumentMachine *(*documentMachine)();
