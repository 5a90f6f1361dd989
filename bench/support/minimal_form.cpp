// The second reference of bench_memory: the same window built on Vivorin's own library and
// application object (which brings the log window with its rich edit, the INI and the tray-less
// start-up), with a few standard controls and nothing of Vivorin's watching.
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>
#include "frame/AppData.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/RichEdit.h"

namespace {
class TfrmMinimal : public TForm {
public:
    explicit TfrmMinimal(TComponent* AOwner) : TForm(AOwner)
    {
        TLoadingScope loading(this);
        SetName(L"frmMinimal");
        SetCaption(L"Minimal");
        SetBounds(0, 0, 340, 420);
        auto place = [this](TControl* control, const wchar_t* name, int top, int height) {
            control->SetName(name);
            control->SetParent(this);
            control->SetBounds(10, top, 300, height);
        };
        place(new TButton(this), L"btnOne", 10, 28);
        place(new TCheckBox(this), L"chkOne", 45, 22);
        place(new TLabel(this), L"lblOne", 72, 20);
        place(new TEdit(this), L"edtOne", 96, 24);
        place(new TRichEdit(this), L"redOne", 130, 220);
    }
};
TfrmMinimal* frmMinimal = nullptr;
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
    try {
        AppData = new TAppData(L"Vivorin Minimal Form", L"", true);
        AppData->CreateMainForm(frmMinimal, true);
        Application->Run();
        ShutdownApplication();
    } catch (...) {
        return 1;
    }
    ::CoUninitialize();
    return 0;
}
