// Writing and reading the stored form of a numbered message window.
#include "tools/rescomp/message.h"

#include "platform/kit/storage.h"

namespace rescomp {

// Writes a message record and reads it back, field by field in one fixed order. The two functions
// mirror each other, so a field added, moved or resized in one must change in the other as well.
// The number and name of a message are not part of the record.
std::vector<uint8_t> StoreMessage(const Message &m) {
    ZIL_STORE_BUFFER buffer;
    buffer.StoreString(m.format);
    buffer.StoreString(m.icon);
    buffer.Store(static_cast<uint16_t>(m.buttons.size()));
    uint16_t widthSum = 0;
    for (const MessageButton &b : m.buttons)
        widthSum = static_cast<uint16_t>(widthSum + b.width);
    buffer.Store(widthSum);
    buffer.StoreString(m.title);
    for (const MessageButton &b : m.buttons) {
        buffer.Store(b.value);
        buffer.StoreString(b.label);
        buffer.StoreString(b.bitmap);
        buffer.Store(b.width);
    }
    buffer.StoreString(m.signature);
    return buffer.Bytes();
}

bool LoadMessage(const uint8_t *data, size_t size, Message *m) {
    ZIL_STORAGE_OBJECT object(data, size);
    uint16_t count = 0, widthSum = 0;
    object.Load(&m->format);
    object.Load(&m->icon);
    object.Load(&count);
    object.Load(&widthSum);
    object.Load(&m->title);
    m->buttons.clear();
    // The stored count drives the loop, and objectError stops it early, so a damaged count cannot
    // add buttons long after the data has run out.
    for (uint16_t i = 0; i < count && !object.objectError; i++) {
        MessageButton b;
        object.Load(&b.value);
        object.Load(&b.label);
        object.Load(&b.bitmap);
        object.Load(&b.width);
        m->buttons.push_back(b);
    }
    object.Load(&m->signature);
    return !object.objectError && object.Remaining() == 0;
}

} // namespace rescomp
