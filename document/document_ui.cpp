// The document's hooks into the layers above it.
#include "document/document_ui.h"

DocumentUi documentUi;
DocumentMachine *(*documentMachine)() = nullptr;

DocumentMachine *CurrentDocumentMachine() {
    return documentMachine ? documentMachine() : nullptr;
}
