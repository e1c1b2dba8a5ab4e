// Text editing of help elements.
#include "ui/help_editor.h"

#include <cstring>

namespace {

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The low byte is the character, the high byte the scan code. Grey Del, 0x53E0, carries 0xE0 with
// scan code 0x53, so it is turned away here and reaches its own branch in HelpEditKey instead of
// being typed.
bool Printable(RAW_CODE raw) {
    unsigned c = raw & 0xFF;
    // The grey keys carry 0xE0 as their character; a typed 0xE0 comes with a letter's scan code.
    if (c == 0xE0 && (raw >> 8) >= 0x47) return false;
    return (c >= 32 && c <= 126) || c >= 160;
}

} // namespace

int HelpLineStart(const hlp_element &e, int line, int *length) {
    int n = int(strnlen(e.text, HELP_TEXT_SIZE - 1));
    int start = 0;
    for (int l = 0; l < line; ++l) {
        const char *nl =
            static_cast<const char *>(std::memchr(e.text + start, '\n', size_t(n - start)));
        if (!nl) return -1;
        start = int(nl - e.text) + 1;
    }
    if (length) {
        const char *nl =
            static_cast<const char *>(std::memchr(e.text + start, '\n', size_t(n - start)));
        *length = (nl ? int(nl - e.text) : n) - start;
    }
    return start;
}

void HelpCaretPosition(hlp_element &e) {
    int line = 0, start = 0;
    for (int i = 0; i < e.caret && e.text[i]; ++i)
        if (e.text[i] == '\n') ++line, start = i + 1;
    e.line = int16_t(line);
    e.column = int16_t(e.caret - start);
}

int HelpCaretAt(const hlp_element &e, int line, int column) {
    int length = 0;
    int start = HelpLineStart(e, line < 0 ? 0 : line, &length);
    if (start < 0) return int(strnlen(e.text, HELP_TEXT_SIZE - 1));
    if (column < 0) column = 0;
    return start + (column < length ? column : length);
}

HelpEditResult HelpEditKey(hlp_element &e, RAW_CODE raw, EVENT_TYPE logical) {
    e.text[HELP_TEXT_SIZE - 1] = 0;
    int n = int(std::strlen(e.text));
    if (e.caret > n) e.caret = int16_t(n);
    if (e.caret < 0) e.caret = 0;
    // A backup that starts with 0 counts as no undo copy; clearing it after the restore limits
    // undo to one step.
    if (raw == HELP_KEY_UNDO && e.backup[0]) {
        std::memcpy(e.text, e.backup, sizeof e.text);
        e.backup[0] = 0;
        int length = int(std::strlen(e.text));
        if (e.caret > length) e.caret = int16_t(length);
        HelpCaretPosition(e);
        return HELP_EDIT_CHANGED;
    }
    std::memcpy(e.backup, e.text, sizeof e.backup);
    if (raw == HELP_KEY_UNDO) return HELP_EDIT_MOVED;
    HelpCaretPosition(e);
    int caret = e.caret;
    HelpEditResult result = HELP_EDIT_MOVED;
    if (raw == HELP_KEY_ENTER || (Printable(raw) && raw != HELP_KEY_BACKSPACE)) {
        char c = raw == HELP_KEY_ENTER ? '\n' : char(raw & 0xFF);
        if (e.insertMode || caret == n) {
            // The text keeps its terminator inside the buffer.
            if ((e.insertMode && e.line >= HELP_MAX_LINE) || n >= HELP_TEXT_SIZE - 1)
                return HELP_EDIT_REFUSED;
            // The count includes the terminator: with "abc" and the caret at 1, three bytes move
            // up. Overwriting in front of the end moves nothing.
            std::memmove(e.text + caret + 1, e.text + caret, size_t(n - caret + 1));
        }
        e.text[caret++] = c;
        result = HELP_EDIT_CHANGED;
    } else if (raw == HELP_KEY_WORD_RIGHT) {
        // First the rest of the word, then the white space behind it: in "ab cd" the caret goes
        // from 0 to 3.
        while (caret < n && !Space(e.text[caret]))
            ++caret;
        while (caret < n && Space(e.text[caret]))
            ++caret;
    } else if (raw == HELP_KEY_WORD_LEFT) {
        while (caret > 0 && Space(e.text[caret - 1]))
            --caret;
        while (caret > 0 && !Space(e.text[caret - 1]))
            --caret;
        if (caret > 0) --caret; // onto the white space in front of the word
    } else if (raw == HELP_KEY_DELETE) {
        if (caret >= n) return HELP_EDIT_MOVED;
        std::memmove(e.text + caret, e.text + caret + 1, size_t(n - caret));
        result = HELP_EDIT_CHANGED;
    } else if (raw == HELP_KEY_BACKSPACE) {
        if (caret == 0) return HELP_EDIT_MOVED;
        --caret;
        std::memmove(e.text + caret, e.text + caret + 1, size_t(n - caret));
        result = HELP_EDIT_CHANGED;
    } else if (raw == HELP_KEY_INSERT) {
        e.insertMode = int16_t(!e.insertMode);
    } else {
        switch (logical) {
        case KIT_EVENT_UP:
            // The column is computed anew after each move, so passing through a short line loses a
            // wider column.
            caret = e.line > 0 ? HelpCaretAt(e, e.line - 1, e.column) : caret;
            break;
        case KIT_EVENT_DOWN:
            // Without this test HelpCaretAt would send the caret from the last line to the end of
            // the text.
            if (HelpLineStart(e, e.line + 1) >= 0) caret = HelpCaretAt(e, e.line + 1, e.column);
            break;
        case KIT_EVENT_LEFT:
            if (caret > 0) --caret;
            break;
        case KIT_EVENT_RIGHT:
            if (caret < n) ++caret;
            break;
        case KIT_EVENT_TOP:
            caret = HelpLineStart(e, e.line);
            break;
        case KIT_EVENT_BOTTOM: {
            int length = 0;
            caret = HelpLineStart(e, e.line, &length) + length;
            break;
        }
        case KIT_EVENT_PAGE_UP:
            caret = 0;
            break;
        case KIT_EVENT_PAGE_DOWN:
            caret = n;
            break;
        default:
            return HELP_EDIT_NONE;
        }
    }
    e.caret = int16_t(caret);
    HelpCaretPosition(e);
    return result;
}
