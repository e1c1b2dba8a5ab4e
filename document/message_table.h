// Texts of the language table "MESSAGES" by number: titles, status texts, undo step
// descriptions. They come from the resource file's table once it is loaded; before that, and
// for a number the table lacks, built-in German texts stand in.
#pragma once

class ZIL_LANGUAGE;

// The language table "MESSAGES", once the resource file is loaded; null before.
extern ZIL_LANGUAGE *messageTable;

// Text n, or null when the table has none.
const char *MessageText(int n);
