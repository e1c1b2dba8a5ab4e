// The position-change broadcast hook.
#include "machine/broadcast.h"

#include <atomic>

namespace {
// Keeps one hook in an atomic; the broadcast loads it once, so test and call agree.
std::atomic<PositionChangeHook> hook{nullptr};
}

void BroadcastPositionChange() {
    if (PositionChangeHook h = hook.load()) h();
}

PositionChangeHook SetPositionChangeHook(PositionChangeHook newHook) {
    return hook.exchange(newHook);
}
