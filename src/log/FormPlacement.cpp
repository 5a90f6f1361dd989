#include "log/FormPlacement.h"
#include "ui/Form.h"
#include "ui/Screen.h"

void CorrectFormPosition(TForm& form, int maxWidth, int maxHeight)
{
    // Each step looks at the form as the step before left it.
    int left = form.Left(), top = form.Top(), width = form.Width(), height = form.Height();
    if (top < 0) top = 0;
    if (top > maxHeight - 10) top = maxHeight - height / 2;  // the upper half shows at the bottom edge
    if (left < 0) left = 0;
    if (left > maxWidth - 10) left = maxWidth - width / 2;
    if (height > maxHeight) height = maxHeight;
    if (width > maxWidth) width = maxWidth;
    form.SetBounds(left, top, width, height);
}

void CorrectFormPositionDesktop(TForm& form)
{
    CorrectFormPosition(form, Screen->DesktopWidth(), Screen->DesktopHeight());
}

void CenterFormOnScreen(TForm& form)
{
    form.CenterOnScreen();
}
