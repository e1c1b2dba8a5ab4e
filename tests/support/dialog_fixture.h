// The headless kit around a test fixture for the dialogs of the cut preparation's tools.
#pragma once

#include <memory>

#include "platform/kit/window.h"
#include "support/kit_session.h"

template <class Base> class DialogFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        kit = std::make_unique<KitSession>();
        events = kit->events;
        windows = kit->windows;
    }
    void TearDown() override {
        kit.reset();
        Base::TearDown();
    }
    static bool Greyed(UIW_WINDOW *w, uint16_t n) {
        return w->Get(n)->woFlags & WOF_NON_SELECTABLE;
    }
    static bool Chosen(UIW_WINDOW *w, uint16_t n) { return w->Get(n)->woStatus & WOS_SELECTED; }

    std::unique_ptr<KitSession> kit;
    UI_EVENT_MANAGER *events = nullptr;
    UI_WINDOW_MANAGER *windows = nullptr;
};
