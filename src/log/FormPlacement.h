#pragma once
// Keeping a form on the screen and putting it in the middle of it.
class TForm;

// Pulls the form back into the rectangle (0, 0)-(maxWidth, maxHeight) and shrinks it to fit;
// the position is corrected first, then the size.
void CorrectFormPosition(TForm& form, int maxWidth, int maxHeight);
// CorrectFormPosition with the size of the whole desktop (all monitors).
void CorrectFormPositionDesktop(TForm& form);
// Places the form in the middle of the primary screen; a form larger than it gets a negative position.
void CenterFormOnScreen(TForm& form);
