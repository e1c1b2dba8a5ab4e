// The text editor of help elements: typing, the caret keys, deleting, insert and overwrite,
// the line limit and the one step of undo.
#include "ui/help_editor.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Sends single keys to the help text editor and checks the text, the caret and the result code. A
// key consists of a raw code and, for the cursor keys, the logical event it is mapped to; the
// editor gets both. The result tells whether the text changed, only the caret or mode did, the key
// was refused, or it was not the editor's key at all. Each test works on its own element, whose
// text buffer is filled directly.
struct Key {
    RAW_CODE raw;
    EVENT_TYPE logical = 0;
};

// The character goes into the low byte. The cast to uint8_t matters where char is signed: a letter
// above 0x7F would otherwise extend its sign and overwrite the high byte.
constexpr Key Type(char c) {
    return Key{RAW_CODE(0x1E00 | uint8_t(c)), 0};
}

HelpEditResult Press(hlp_element &e, Key k) {
    return HelpEditKey(e, k.raw, k.logical);
}

TEST(HelpEditor, KeysChangeTheTextAndMoveTheCaret) {
    struct Case {
        const char *name;
        const char *text;
        int caret;
        std::vector<Key> keys;
        const char *after;
        int caretAfter;
        int line, column;
    };
    const Key left{0x4B00, KIT_EVENT_LEFT}, right{0x4D00, KIT_EVENT_RIGHT};
    const Key up{0x4800, KIT_EVENT_UP}, down{0x5000, KIT_EVENT_DOWN};
    const Key home{0x4700, KIT_EVENT_TOP}, end{0x4F00, KIT_EVENT_BOTTOM};
    const Key first{0x4900, KIT_EVENT_PAGE_UP}, last{0x5100, KIT_EVENT_PAGE_DOWN};
    const Key enter{HELP_KEY_ENTER}, del{HELP_KEY_DELETE}, back{HELP_KEY_BACKSPACE};
    const Key ins{HELP_KEY_INSERT}, wordRight{HELP_KEY_WORD_RIGHT}, wordLeft{HELP_KEY_WORD_LEFT};
    // The word keys are not mirror images: to the right the caret lands on the first letter of the
    // next word, to the left on the space in front of the word, so from 10 in "one two three" it
    // goes to 7 and not to 8.
    const Case cases[] = {
        {"insert in the middle", "abcd", 2, {Type('x')}, "abxcd", 3, 0, 3},
        {"overwrite in the middle", "abcd", 2, {ins, Type('x')}, "abxd", 3, 0, 3},
        {"overwrite at the end appends", "ab", 2, {ins, Type('x')}, "abx", 3, 0, 3},
        {"enter breaks the line", "abcd", 2, {enter}, "ab\ncd", 3, 1, 0},
        {"delete at the caret", "abcd", 1, {del}, "acd", 1, 0, 1},
        {"delete at the end", "ab", 2, {del}, "ab", 2, 0, 2},
        {"backspace", "abcd", 1, {back}, "bcd", 0, 0, 0},
        {"backspace at the start", "ab", 0, {back}, "ab", 0, 0, 0},
        {"left and right stop at the ends", "ab", 0, {left, right, right, right}, "ab", 2, 0, 2},
        {"down keeps the column", "abcdef\nxyz1234", 4, {down}, "abcdef\nxyz1234", 11, 1, 4},
        {"down shortens to the line", "abcdef\nxy", 5, {down}, "abcdef\nxy", 9, 1, 2},
        {"up from the first line stays", "abc\nd", 2, {up}, "abc\nd", 2, 0, 2},
        {"up", "ab\ncdef", 6, {up}, "ab\ncdef", 2, 0, 2},
        {"home and end of line", "ab\ncdef", 4, {home}, "ab\ncdef", 3, 1, 0},
        {"end of line", "ab\ncdef\ng", 4, {end}, "ab\ncdef\ng", 7, 1, 4},
        {"start and end of text", "ab\ncd", 3, {last, first}, "ab\ncd", 0, 0, 0},
        {"word right", "one two  three", 1, {wordRight}, "one two  three", 4, 0, 4},
        {"word right over two spaces", "one two  three", 4, {wordRight}, "one two  three", 9, 0, 9},
        {"word right at the last word", "one two", 5, {wordRight}, "one two", 7, 0, 7},
        {"word left stops on the space in front",
         "one two three",
         10,
         {wordLeft},
         "one two three",
         7,
         0,
         7},
        {"word left at the first word", "one two", 2, {wordLeft}, "one two", 0, 0, 0},
        {"latin-1 letter",
         "ab",
         1,
         {Key{0x28E4}},
         "a\xE4"
         "b",
         2,
         0,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hlp_element e;
        std::strcpy(e.text, c.text);
        // Only the caret is set up; line and column must come out right from the caret and the
        // text alone.
        e.caret = int16_t(c.caret);
        // A key that can do nothing, such as delete at the end of the text, must still be reported
        // as handled.
        for (Key k : c.keys)
            EXPECT_NE(Press(e, k), HELP_EDIT_NONE);
        EXPECT_STREQ(e.text, c.after);
        EXPECT_EQ(e.caret, c.caretAfter);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
    }
}

TEST(HelpEditor, UndoTakesBackTheLastKey) {
    hlp_element e;
    std::strcpy(e.text, "Hilfe");
    e.caret = 5;
    EXPECT_EQ(Press(e, Type('n')), HELP_EDIT_CHANGED);
    EXPECT_STREQ(e.text, "Hilfen");
    EXPECT_EQ(Press(e, Key{HELP_KEY_UNDO}), HELP_EDIT_CHANGED);
    EXPECT_STREQ(e.text, "Hilfe");
    EXPECT_EQ(e.caret, 5);
    // A second undo only keeps the text again, changing nothing.
    EXPECT_EQ(Press(e, Key{HELP_KEY_UNDO}), HELP_EDIT_MOVED);
    EXPECT_STREQ(e.text, "Hilfe");
    // The backup now equals the text, so there is no older state to go back to.
    EXPECT_STREQ(e.backup, "Hilfe");
}

TEST(HelpEditor, FullLinesAndAFullBufferRefuseTyping) {
    hlp_element e;
    std::string text(254, '\n');
    std::strcpy(e.text, text.c_str());
    e.caret = 254; // line 254
    EXPECT_EQ(Press(e, Type('a')), HELP_EDIT_REFUSED);
    EXPECT_EQ(Press(e, Key{HELP_KEY_ENTER}), HELP_EDIT_REFUSED);
    EXPECT_EQ(std::strlen(e.text), 254u);
    e.caret = 253; // line 253 still takes one
    EXPECT_EQ(Press(e, Type('a')), HELP_EDIT_CHANGED);

    hlp_element full;
    std::memset(full.text, 'x', HELP_TEXT_SIZE - 1);
    full.text[HELP_TEXT_SIZE - 1] = 0;
    // The caret stands inside the text on purpose: overwriting at the end appends, which would
    // need room that a full buffer does not have.
    full.caret = 10;
    EXPECT_EQ(Press(full, Type('a')), HELP_EDIT_REFUSED);
    // Overwriting inside a full text is fine.
    EXPECT_EQ(Press(full, Key{HELP_KEY_INSERT}), HELP_EDIT_MOVED);
    EXPECT_EQ(Press(full, Type('a')), HELP_EDIT_CHANGED);
    EXPECT_EQ(full.text[10], 'a');
    EXPECT_EQ(std::strlen(full.text), size_t(HELP_TEXT_SIZE - 1));
}

TEST(HelpEditor, KeysThatAreNotTheEditorsAreLeft) {
    hlp_element e;
    std::strcpy(e.text, "ab");
    EXPECT_EQ(HelpEditKey(e, 0x3B00, 0), HELP_EDIT_NONE); // F1
    // The low byte 0xE0 is also a Latin-1 letter, so the editor must not take this code for typing
    // as it does 0x28E4.
    EXPECT_EQ(HelpEditKey(e, 0x47E0, 0), HELP_EDIT_NONE); // grey Home without its mapping
    EXPECT_STREQ(e.text, "ab");
}

} // namespace
