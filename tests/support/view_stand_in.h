// A stand-in for the drawing window and the main window's undo items in the tests of the layers
// below the screen: while a ViewStandIn lives, the document's view hooks and the step buffers'
// item hooks keep what they were told in its fields. The hooks it found come back when it ends.
#pragma once

#include <map>
#include <string>

#include "document/document_view.h"
#include "document/undo.h"

class ViewStandIn {
public:
    struct Item {
        std::string text;
        bool selectable = false;
        int shown = 0;
    };

    ViewStandIn() : savedView_(documentView), savedItems_(stepBufferItems) {
        current = nullptr;
        pointMarks = false;
        paths = 0;
        selectionChanges = 0;
        items.clear();
        documentView.currentObject = [] { return current; };
        documentView.setCurrentObject = [](CutObject *o) { current = o; };
        documentView.pointMarksShown = [] { return pointMarks; };
        documentView.shownPaths = [] { return paths; };
        documentView.selectionChanged = [] { selectionChanges++; };
        stepBufferItems.setText = [](int number, const char *text) { items[number].text = text; };
        stepBufferItems.setSelectable = [](int number, bool s) { items[number].selectable = s; };
        stepBufferItems.show = [](int number) { items[number].shown++; };
    }
    ~ViewStandIn() {
        documentView = savedView_;
        stepBufferItems = savedItems_;
    }
    ViewStandIn(const ViewStandIn &) = delete;
    ViewStandIn &operator=(const ViewStandIn &) = delete;

    inline static CutObject *current = nullptr;
    inline static bool pointMarks = false;
    inline static uint16_t paths = 0;
    inline static int selectionChanges = 0;
    inline static std::map<int, Item> items;

private:
    DocumentView savedView_;
    StepBufferItems savedItems_;
};
