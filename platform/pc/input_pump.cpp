// The input pump and the BIOS key queue.
#include "platform/pc/input_pump.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {
std::atomic<KeyboardVector> vector{BiosKeyboardHandler};
// A keyboard vector takes only the scan code, so the character travels beside it here: PumpKey
// stores it first, and BiosKeyboardHandler picks it up when it queues the press.
std::atomic<uint8_t> pendingCharacter{0};
std::mutex queueLock;
std::deque<uint16_t> biosQueue;
std::atomic<InputPoller> poller{nullptr};
std::atomic<MouseHandler> mouseHandler{nullptr};
} // namespace

MouseHandler SetMouseHandler(MouseHandler handler) {
    return mouseHandler.exchange(handler);
}

void PumpMouseButtons(uint8_t buttons) {
    if (MouseHandler h = mouseHandler.load()) h(buttons);
}

void SetInputPoller(InputPoller newPoller) {
    poller.store(newPoller);
}

void PollInput() {
    // One load into a local, so that the test and the call use the same pointer even when another
    // thread swaps the poller in between.
    if (InputPoller p = poller.load()) p();
}

void BiosKeyboardHandler(uint8_t scanCode) {
    if (scanCode & 0x80) return;
    // Ctrl, Alt and the shift keys only change the shift flags; they are no keys of the queue.
    if (scanCode == 0x1D || scanCode == 0x38 || scanCode == 0x2A || scanCode == 0x36) return;
    std::lock_guard<std::mutex> hold(queueLock);
    // Scan code 0x1E with character 0x61 is queued as 0x1E61.
    biosQueue.push_back(static_cast<uint16_t>(scanCode << 8 | pendingCharacter.load()));
}

KeyboardVector SetKeyboardVector(KeyboardVector handler) {
    // Null is replaced here, so vector never holds null and PumpKey can call it unchecked.
    return vector.exchange(handler ? handler : BiosKeyboardHandler);
}

KeyboardVector GetKeyboardVector() {
    return vector.load();
}

void PumpKey(uint8_t scanCode, uint8_t character) {
    pendingCharacter.store(character);
    vector.load()(scanCode);
}

uint16_t BiosKeyWaiting() {
    std::lock_guard<std::mutex> hold(queueLock);
    // The key stays in the queue until BiosReadKey takes it.
    return biosQueue.empty() ? 0 : biosQueue.front();
}

uint16_t BiosReadKey() {
    std::lock_guard<std::mutex> hold(queueLock);
    if (biosQueue.empty()) return 0;
    uint16_t key = biosQueue.front();
    biosQueue.pop_front();
    return key;
}

void BiosClearKeys() {
    std::lock_guard<std::mutex> hold(queueLock);
    biosQueue.clear();
}
