// The preparation's user-interface hooks as the program sets them (see PrepareUi in
// geometry/prepare.h).
#pragma once

// The status line shows the text and the event manager polls once without waiting, so that the
// screen follows.
void ShowPreparationStatus(const char *text);
// The mouse device switches to the pointer image and answers the image shown before; without a
// mouse, or for a code that is no pointer image, the image itself is answered.
int SetMousePointer(int image);
