/*
 * Adds rows for further control classes to the form store. WriteComp and ReadComp offer each
 * component to the base store first and try their own rows only when that returns false. The walks
 * of the base store call these overrides, so saving or loading a whole form covers the added
 * controls as well. The free functions build a short-lived store named after the form and turn INI
 * file failures into log lines.
 */
#include "settings/ZelmoIniFileEx.h"
#include <windows.h>
#include "controls/FloatSpinEdit.h"
#include "controls/ZelmoFileList.h"
#include "controls/ZelmoPathEdit.h"
#include "controls/ZelmoSpinEditD.h"
#include "controls/ZelmoSpinEditSplit.h"
#include "frame/AppData.h"
#include "io/Files.h"
#include "log/RichLogTrckbr.h"
#include "ui/Component.h"
#include "ui/Exceptions.h"
#include "ui/TrackBar.h"

namespace {
[[noreturn]] void RaiseUnsupported(const TComponent* Comp)
{
    throw Exception(L"Unsupported control: " + Comp->ClassName() + L", " + Comp->Name());
}

// The log window comes up by itself on an error when the user asked for that; without an
// application object (a tool that only uses the store) the line goes to the debugger.
void ReportToLog(const std::wstring& text)
{
    if (AppData)
        AppData->LogError(text);
    else
        ::OutputDebugStringW(text.c_str());
}
}  // namespace

// A class accepted here needs a row in both WriteComp and ReadComp, here or in the base store;
// otherwise the walk over a form ends in "Unsupported control". Frames are the exception, as the
// walk enters them.
bool TZelmoIniFileEx::IsSupported(TComponent* WinCtrl)
{
    return TZelmoIniFileVcl::IsSupported(WinCtrl) || IsA<TZelmoSpinEditSplit>(WinCtrl) ||
           IsA<TZelmoPathEdit>(WinCtrl) || IsA<TFloatSpinEdit>(WinCtrl) || IsA<TZelmoFileList>(WinCtrl) ||
           IsA<TRichLogTrckbr>(WinCtrl) || IsA<TZelmoSpinEditD>(WinCtrl);
}

bool TZelmoIniFileEx::WriteComp(TComponent* Comp)
{
    // The file list and the delayed spin edit are standard kinds and end here.
    if (TZelmoIniFileVcl::WriteComp(Comp)) return true;

    const std::wstring& key = Comp->Name();
    const std::wstring section = CompSection(Comp);
    if (auto* path = dynamic_cast<TZelmoPathEdit*>(Comp))
        WriteString(section, key, path->Path());
    else if (auto* split = dynamic_cast<TZelmoSpinEditSplit*>(Comp))
        WriteInteger(section, key, split->Value());
    else if (auto* floatSpin = dynamic_cast<TFloatSpinEdit*>(Comp))
        WriteFloat(section, key, floatSpin->Value());
    else if (auto* verbosity = dynamic_cast<TRichLogTrckbr*>(Comp))
        WriteInteger(section, key, verbosity->TrackBar->Position());
    else
        RaiseUnsupported(Comp);
    // Not a failure: false only tells that a row of this store did the work. The form walk ignores
    // it.
    return false;
}

bool TZelmoIniFileEx::ReadComp(TComponent* Comp)
{
    // The base store also returns true when the key is absent, whatever the class, so a control
    // with nothing saved ends here and keeps its present state.
    if (TZelmoIniFileVcl::ReadComp(Comp)) return true;

    const std::wstring& key = Comp->Name();
    const std::wstring section = CompSection(Comp);
    if (!TIniFile::ValueExists(section, key)) return false;

    // A value that does not parse gives the row's default through the control's setter.
    if (auto* verbosity = dynamic_cast<TRichLogTrckbr*>(Comp)) {
        verbosity->TrackBar->SetPosition(ReadInteger(section, key, 0));
    } else if (auto* floatSpin = dynamic_cast<TFloatSpinEdit*>(Comp)) {
        floatSpin->SetValue(ReadFloat(section, key, 0));
    } else if (auto* split = dynamic_cast<TZelmoSpinEditSplit*>(Comp)) {
        split->SetValue(ReadInteger(section, key, 0));
    } else if (auto* path = dynamic_cast<TZelmoPathEdit*>(Comp)) {
        path->SetPath(ReadString(section, key, L""));
    } else if (auto* files = dynamic_cast<TZelmoFileList*>(Comp)) {
        const std::wstring fileName = ReadString(section, key, L"");
        // The base store wrote this name but has no row to read it. A file that is gone leaves the
        // selection as it is.
        if (FileExists(fileName)) files->SelectItem(fileName);
    } else {
        // Reached only when the file holds a value under this name; WriteComp raises for such a
        // component at once.
        RaiseUnsupported(Comp);
    }
    return false;
}

void SaveFormStateEx(TForm* Form, bool PosOnly)
{
    // Asked before the store is built, because its constructor already creates the folder.
    if (!FormMayBeSaved(Form)) return;
    TZelmoIniFileEx store(Form->Name(), L"");
    SaveFormWith(store, Form, PosOnly, ReportToLog);
}

void SaveFormStateEx(TForm* Form, const std::function<void(TIniFile& file)>& more)
{
    if (!FormMayBeSaved(Form)) return;
    TZelmoIniFileEx store(Form->Name(), L"");
    try {
        // Spans the scope that SaveForm opens for itself, so the form and the additions of `more`
        // are gathered together. Commit stays inside the try so that an EIniFileException from it
        // is reported too.
        TIniUpdateScope update(store);
        store.SaveForm(Form, false);
        if (more) more(store);
        update.Commit();
    } catch (const EIniFileException&) {
        ReportToLog(L"Cannot save INI file: " + store.FileName());
    }
}

void LoadFormStateEx(TForm* Form, bool PosOnly)
{
    // Has to come before the load: a font stored for this form then replaces the main form's, and
    // without one the main form's stays.
    TakeMainFormFont(Form);
    TZelmoIniFileEx store(Form->Name(), L"");
    LoadFormWith(store, Form, PosOnly, ReportToLog);
}
