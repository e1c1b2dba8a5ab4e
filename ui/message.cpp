// Numbered messages, formatted from a built-in catalogue of argument formats.
#include "ui/message.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The arguments each message takes, as a printf format.
struct MessageFormat {
    int16_t number;
    const char *format;
};

constexpr MessageFormat kFormats[] = {
    {1, ""},                 // out of memory
    {7, "%s"},               // file error: the file name
    {11, "%s"},              // damaged drawing file: the file name
    {13, ""},                // move stopped
    {15, "%s"},              // target beyond a travel limit: the axis
    {33, "%c"},              // 33 to 47: DOS critical errors and disk errors, the drive letter
    {34, "%c"},              //
    {35, "%c"},              //
    {36, "%c"},              //
    {37, "%c"},              //
    {38, "%c"},              //
    {39, "%c"},              //
    {40, "%c"},              //
    {41, "%c"},              //
    {42, "%c"},              //
    {43, "%c"},              //
    {44, "%c"},              //
    {45, "%c"},              //
    {46, "%c"},              //
    {47, "%c"},              //
    {51, ""},                // go on?
    {56, ""},                // cut interrupted
    {58, "%d"},              // projected paths outside the travel: a count
    {59, ""},                // no workpiece block
    {63, ""},                // no material
    {66, ""},                // take the drawing's zero point?
    {98, "%s"},              // not a drawing file
    {107, "%s %d.%d %d.%d"}, // file too new: name, its version, ours
    {110, "%d"},             // external cut program not started
    {119, ""},               // heat sensor
    {120, "%s"},             // input event
    {121, "%d"},             // external cut program ended with a code
    {124, "%s"},             // reference switch not released: the axis
    {125, "%s"},             // no reference switch met: the axis
    {170, "%s"},             // not a material database: the file name
    {171, "%s"},             // material database of an older layout: the file name
};

const char *FormatOf(int16_t n) {
    for (const MessageFormat &f : kFormats)
        if (f.number == n) return f.format;
    return nullptr;
}

MY_ERROR_SYSTEM defaultSystem;

} // namespace

MY_ERROR_SYSTEM *messageSystem = &defaultSystem;

int16_t MY_ERROR_SYSTEM::ReportError(MY_ERROR_SYSTEM *system, int n, ...) {
    if (!system) system = messageSystem;
    int16_t number = int16_t(n & 0x7FFF);
    Shown shown{number, "", ANSWER_CANCEL};
    if (const char *format = FormatOf(number)) {
        char text[512];
        va_list args;
        va_start(args, n);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        shown.text = text;
    }
    if (!system->script.empty()) {
        shown.answer = system->script.front();
        system->script.pop_front();
    }
    // The transcript keeps the recent messages only, so a long run does not grow without end.
    if (system->transcript.size() >= 1000) system->transcript.erase(system->transcript.begin());
    system->transcript.push_back(shown);
    return shown.answer;
}

void MY_ERROR_SYSTEM::Script(std::initializer_list<int16_t> answers) {
    script.insert(script.end(), answers.begin(), answers.end());
}

void MY_ERROR_SYSTEM::Reset() {
    script.clear();
    transcript.clear();
}

int MY_ERROR_SYSTEM::Count(int16_t n) const {
    int count = 0;
    for (const Shown &s : transcript)
        count += s.number == n;
    return count;
}
