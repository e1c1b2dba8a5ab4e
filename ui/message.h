// Numbered messages: MY_ERROR_SYSTEM::ReportError shows message n and returns the pressed
// button's answer code.
//
// This is the small form the document needs until the message window exists: it formats the
// message with a built-in catalogue of argument formats, keeps a transcript of what was shown
// and takes its answers from a script (tests) or answers as a window closed without a button.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Answer codes.
enum : int16_t {
    ANSWER_OK = 11000,
    ANSWER_YES = 11002,
    ANSWER_NO = 11003,
    ANSWER_CANCEL = 11004, // also a window closed without a button
    ANSWER_RETRY = 11005,
    ANSWER_THIRD = 11007, // a third choice
};

class MY_ERROR_SYSTEM {
public:
    struct Shown {
        int16_t number;
        std::string text; // the arguments as the message's format shows them
        int16_t answer;
    };

    // Shows message n (the record number is n & 0x7FFF) with printf-style arguments.
    static int16_t ReportError(MY_ERROR_SYSTEM *system, int n, ...);

    // The next answers, in order; when the script is used up, ANSWER_CANCEL.
    void Script(std::initializer_list<int16_t> answers);
    // Forgets the transcript and the script.
    void Reset();
    const std::vector<Shown> &Transcript() const { return transcript; }
    // How many times message n was shown.
    int Count(int16_t n) const;

private:
    std::deque<int16_t> script;
    std::vector<Shown> transcript;
};

// The program's message system; never null.
extern MY_ERROR_SYSTEM *messageSystem;
