// The stored form of a numbered message window (directory "~UI_ERROR"), in the order the message
// system reads it: format, icon, button count, sum of button widths, title, the buttons (value,
// label, bitmap, width), and last the argument types of the format ('s' text, 'i' 16-bit int,
// 'l' 32-bit long, 'd' double), which the message system checks the caller's arguments against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct MessageButton {
    uint16_t value = 0; // answer code, 11000 to 11007
    std::string label;
    std::string bitmap;
    uint16_t width = 0; // character cells
};

struct Message {
    uint16_t number = 0;
    std::string name;
    std::string format;
    std::string icon;
    std::string title;
    std::vector<MessageButton> buttons;
    std::string signature;
};

std::vector<uint8_t> StoreMessage(const Message &message);
// False when the record is damaged or has bytes left over.
bool LoadMessage(const uint8_t *data, size_t size, Message *message);

} // namespace rescomp
