// The answer codes of the numbered messages: the code of the button the operator pressed. The
// layers below the screen compare the answers they get through their message hooks with these.
#pragma once

#include <cstdint>

// Answer codes.
enum : int16_t {
    ANSWER_OK = 11000,
    ANSWER_YES = 11002,
    ANSWER_NO = 11003,
    ANSWER_CANCEL = 11004, // also a window closed without a button: Esc, close button, time-out
    ANSWER_RETRY = 11005,
    ANSWER_THIRD = 11007, // a third choice
    ANSWER_FIRST = 11000, // the codes a button may send
    ANSWER_LAST = 11007,
    ANSWER_NONE = -1, // the record is missing or unreadable
};

inline bool IsAnswerCode(int type) {
    return type >= ANSWER_FIRST && type <= ANSWER_LAST;
}
