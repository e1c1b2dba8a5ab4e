// The editor's tests run in the view's fixtures with the drawing editor's window in place of the
// view alone, as the program builds it.
#pragma once

#include "editor/drawing_editor.h"
#include "view/view_fixture.h"

namespace editor_test {

template <class Fixture> class WithEditor : public Fixture {
protected:
    GWIN *NewWindow() override {
        return new EDITOR_GWIN("DRAWING", this->storage.get(), nullptr, view_test::kObjects);
    }
};

} // namespace editor_test
