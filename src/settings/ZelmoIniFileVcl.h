#pragma once
// Keeps a form between runs: its position, size, window state and font, and the value that
// matters of every standard control or component it owns, one section per form (or frame) and
// one key per component, in the application's INI file.
#include <string>
#include "settings/ZelmoIniFile.h"

class TComponent;
class TForm;
class TSplitter;
class TWinControl;

class TZelmoIniFileVcl : public TZelmoIniFile {
public:
    TZelmoIniFileVcl(const std::wstring& SectionName, const std::wstring& ForcedPath);

    // Loading a form whose Position is not poDesigned fails: a placement rule would fight the
    // stored bounds.
    bool ShowPositionWarn = true;

    // The form's own keys and, unless PosOnly, every supported component it owns, in one write.
    void SaveForm(TForm* Form, bool PosOnly);
    void LoadForm(TForm* Form, bool PosOnly);

    // One component by the table of stored kinds; false when its kind has no row.
    virtual bool WriteComp(TComponent* Comp);
    // True also when its key is absent (nothing is read then); false for a present key of a
    // kind without a row.
    virtual bool ReadComp(TComponent* Comp);
    virtual bool IsSupported(TComponent* WinCtrl);

    // The supported direct children of a windowed control; no container is entered.
    void WriteGroup(TWinControl* WinCtrl);
    void ReadGroup(TWinControl* WinCtrl);

protected:
    // A component's keys lie in the section of its owner's name; one without an owner, which no
    // form holds, uses the store's own section.
    std::wstring CompSection(const TComponent* Comp) const;

private:
    void WriteFormPos(TForm* Form);
    void ReadFormPos(TForm* Form);
    void WriteSplitterPos(TSplitter* Splitter, const std::wstring& section);
    void ReadSplitterPos(TSplitter* Splitter, const std::wstring& section);
    // The components that a form or frame owns; frames are entered.
    void WriteOwnedComps(TComponent* Owner);
    void ReadOwnedComps(TComponent* Owner);
    // `visit` (WriteComp or ReadComp, virtual) for each supported component, frames entered.
    void WalkOwnedComps(TComponent* Owner, bool (TZelmoIniFileVcl::*visit)(TComponent*));
    // `visit` for each supported direct child.
    void WalkChildren(TWinControl* WinCtrl, bool (TZelmoIniFileVcl::*visit)(TComponent*));
    void WriteForm(TForm* Form);
    void ReadForm(TForm* Form);
};

// The steps the procedures below share with those of derived stores. A store that cannot write
// or read its file hands `report` the text naming the file; other errors pass on.
using TIniFailureReport = void (*)(const std::wstring& text);
// False for the main form while the application is still initialising (with an error box in
// the development folder): it must not be saved then.
bool FormMayBeSaved(TForm* Form);
// Before loading: the form takes the main form's font, which a font of its own in the file
// then replaces.
void TakeMainFormFont(TForm* Form);
void SaveFormWith(TZelmoIniFileVcl& store, TForm* Form, bool PosOnly, TIniFailureReport report);
// Then keeps the form on the desktop.
void LoadFormWith(TZelmoIniFileVcl& store, TForm* Form, bool PosOnly, TIniFailureReport report);

// Saves the form into the application's INI file. A refused write goes to the debugger output
// only; other errors pass on. The main form is not saved while the application is still
// initialising.
void SaveFormState(TForm* Form, bool PosOnly = false);

// Loads the form from the application's INI file, with the main form's font unless it has one
// of its own there, and keeps it on the desktop. An unreadable file goes to the debugger output.
void LoadFormState(TForm* Form, bool PosOnly = false);
