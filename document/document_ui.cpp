// The document's hooks into the layers above it.
#include "document/document_ui.h"

#include "document/answers.h"

// Routes numbered messages and the request for the current machine to installed hooks, testing
// each pointer first so the document also runs without a screen or machine.
DocumentUi documentUi;
DocumentMachine *(*documentMachine)() = nullptr;

DocumentMachine *CurrentDocumentMachine() {
    // Null comes back both without a hook and when the hook itself returns null, so callers must
    // test the result.
    return documentMachine ? documentMachine() : nullptr;
}

int16_t ReportMessage(int n) {
    return documentUi.messagePlain ? documentUi.messagePlain(n) : int16_t(ANSWER_NONE);
}

int16_t ReportMessage(int n, const char *argument) {
    return documentUi.messageText ? documentUi.messageText(n, argument) : int16_t(ANSWER_NONE);
}

int16_t ReportMessage(int n, int argument) {
    return documentUi.messageNumber ? documentUi.messageNumber(n, argument) : int16_t(ANSWER_NONE);
}

int16_t ReportMessage(int n, int number, const char *text) {
    return documentUi.messageNumberText ? documentUi.messageNumberText(n, number, text)
                                        : int16_t(ANSWER_NONE);
}

// The argument order alone picks the hook: (n, 3, "x") goes to messageNumberText, (n, "x", 3) to
// messageTextNumber.
int16_t ReportMessage(int n, const char *text, int number) {
    return documentUi.messageTextNumber ? documentUi.messageTextNumber(n, text, number)
                                        : int16_t(ANSWER_NONE);
}
