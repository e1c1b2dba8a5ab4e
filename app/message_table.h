// Texts of the language table "MESSAGES" by number: titles, status texts, undo step
// descriptions. Until the resource file's table is loaded, built-in German texts stand in.
#pragma once

// Text n, or null when the table has none.
const char *MessageText(int n);
