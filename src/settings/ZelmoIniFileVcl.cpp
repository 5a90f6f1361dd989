/*
 * Saves and restores a form and its components as INI values, by default one value per component,
 * with the component's name as the key and its owner's name as the section. SaveForm and LoadForm
 * treat the form itself first, then walk what it owns, entering frames on the way. WriteComp and
 * ReadComp are parallel tables of classes: a row changed in one needs the same change in the
 * other, or saved values are misread. The free functions at the end add the guard against early
 * saving, the font taken from the main form and the reporting of file errors.
 */
#include "settings/ZelmoIniFileVcl.h"
#include <windows.h>
#include "frame/AppState.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "log/FormPlacement.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "ui/Action.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ColorDialog.h"
#include "ui/Component.h"
#include "ui/CustomComboBox.h"
#include "ui/CustomLabeledEdit.h"
#include "ui/DirectoryListBox.h"
#include "ui/Edit.h"
#include "ui/Exceptions.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FontDialog.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/HotKey.h"
#include "ui/LabeledEdit.h"
#include "ui/MainMenu.h"
#include "ui/MenuItem.h"
#include "ui/NumberBox.h"
#include "ui/OpenDialog.h"
#include "ui/PageControl.h"
#include "ui/RadioButton.h"
#include "ui/RadioGroup.h"
#include "ui/SaveDialog.h"
#include "ui/Screen.h"
#include "ui/ScrollBar.h"
#include "ui/Shape.h"
#include "ui/SpinEdit.h"
#include "ui/Splitter.h"
#include "ui/ToggleSwitch.h"
#include "ui/TrackBar.h"

namespace {
bool IsMainForm(const TForm* form)
{
    return Application && Application->MainForm() == form;
}
}  // namespace

TZelmoIniFileVcl::TZelmoIniFileVcl(const std::wstring& SectionName, const std::wstring& ForcedPath)
    : TZelmoIniFile(SectionName, ForcedPath)
{
}

// An edit "Edit1" owned by frame "Frame1" is found under [Frame1], not under the form, so equal
// names in different frames do not collide. Renaming a component or its owner cuts it off from its
// saved value.
std::wstring TZelmoIniFileVcl::CompSection(const TComponent* Comp) const
{
    return Comp->Owner() ? Comp->Owner()->Name() : FSection;
}

void TZelmoIniFileVcl::SaveForm(TForm* Form, bool PosOnly)
{
    Assert(Form != nullptr, L"Assertion failed");
    // One write of the file for the whole form; what was gathered before an error is still saved.
    TIniUpdateScope update(*this);
    WriteComp(Form);
    // PosOnly leaves out the components only; the form's font, and for the main form the last used
    // folder, are written either way.
    if (!PosOnly) WriteOwnedComps(Form);
    update.Commit();
}

void TZelmoIniFileVcl::LoadForm(TForm* Form, bool PosOnly)
{
    Assert(Form != nullptr, L"Assertion failed");
    // The form comes first so that splitters are placed in a window that already has its restored
    // size; a later resize would move those aligned to the right or bottom.
    ReadComp(Form);
    if (!PosOnly) ReadOwnedComps(Form);
}

void TZelmoIniFileVcl::WriteOwnedComps(TComponent* Owner)
{
    WalkOwnedComps(Owner, &TZelmoIniFileVcl::WriteComp);
}

void TZelmoIniFileVcl::ReadOwnedComps(TComponent* Owner)
{
    WalkOwnedComps(Owner, &TZelmoIniFileVcl::ReadComp);
}

// `visit` points to a virtual method, so the call through it reaches the override of a derived
// store. Visiting must not free components of Owner, since the count is not taken again.
void TZelmoIniFileVcl::WalkOwnedComps(TComponent* Owner, bool (TZelmoIniFileVcl::*visit)(TComponent*))
{
    // The count taken at the start: a component made on the way is not visited.
    const int count = Owner->ComponentCount();
    for (int i = 0; i < count; ++i) {
        TComponent* comp = Owner->Components()[static_cast<size_t>(i)];
        if (!IsSupported(comp)) continue;
        // Components on a frame belong to the frame and do not appear in the form's own list,
        // hence the recursion. The frame itself has no value to store.
        if (IsA<TFrame>(comp))
            WalkOwnedComps(comp, visit);
        else
            (this->*visit)(comp);
    }
}

void TZelmoIniFileVcl::WriteGroup(TWinControl* WinCtrl)
{
    WalkChildren(WinCtrl, &TZelmoIniFileVcl::WriteComp);
}

void TZelmoIniFileVcl::ReadGroup(TWinControl* WinCtrl)
{
    WalkChildren(WinCtrl, &TZelmoIniFileVcl::ReadComp);
}

// Goes by parent, not by owner, and one level deep: controls inside a nested panel are not
// reached, nor are components that are no controls, such as actions, menu items and dialogs.
void TZelmoIniFileVcl::WalkChildren(TWinControl* WinCtrl, bool (TZelmoIniFileVcl::*visit)(TComponent*))
{
    for (int i = 0; i < WinCtrl->ControlCount(); ++i) {
        TControl* child = WinCtrl->Controls()[static_cast<size_t>(i)];
        if (IsSupported(child)) (this->*visit)(child);
    }
}

// Decides what the walks hand to the tables; a class not named here is skipped without a message.
// Supporting a new kind takes an entry here and a row in both WriteComp and ReadComp. Forms are
// not listed because SaveForm and LoadForm pass them on directly.
bool TZelmoIniFileVcl::IsSupported(TComponent* WinCtrl)
{
    return IsA<TRadioButton>(WinCtrl) || IsA<TCheckBox>(WinCtrl) || IsA<TAction>(WinCtrl) || IsA<TSpinEdit>(WinCtrl) ||
           IsA<TEdit>(WinCtrl) || IsA<TNumberBox>(WinCtrl) || IsA<TLabeledEdit>(WinCtrl) || IsA<TMenuItem>(WinCtrl) ||
           IsA<TFilterComboBox>(WinCtrl) || IsA<TCustomLabeledEdit>(WinCtrl) || IsA<TCustomComboBox>(WinCtrl) ||
           IsA<TTrackBar>(WinCtrl) || IsA<TScrollBar>(WinCtrl) || IsA<TDirectoryListBox>(WinCtrl) ||
           IsA<TPageControl>(WinCtrl) || IsA<TRadioGroup>(WinCtrl) || IsA<TSplitter>(WinCtrl) ||
           IsA<TFontDialog>(WinCtrl) || IsA<TOpenDialog>(WinCtrl) || IsA<TSaveDialog>(WinCtrl) ||
           IsA<TColorDialog>(WinCtrl) || IsA<TFrame>(WinCtrl) || IsA<THotKey>(WinCtrl) || IsA<TShape>(WinCtrl) ||
           IsA<TToggleSwitch>(WinCtrl);
}

bool TZelmoIniFileVcl::WriteComp(TComponent* Comp)
{
    // The name is the key, so a component without one cannot be stored. The class and the parent's
    // name go into the message because there is no name to search for.
    if (Comp->Name().empty()) {
        std::wstring message = L"TZelmoIniFileEx. The control has no name! Class: " + Comp->ClassName();
        if (const auto* control = dynamic_cast<const TControl*>(Comp); control && control->Parent())
            message += L". Parent: " + control->Parent()->Name();
        throw Exception(message);
    }
    // A form takes several keys rather than one, so it branches off before the table.
    if (auto* form = dynamic_cast<TForm*>(Comp)) {
        WriteForm(form);
        return true;
    }

    const std::wstring& key = Comp->Name();
    const std::wstring section = CompSection(Comp);
    // The rows in their order: a component takes the first whose class it is or derives from.
    if (auto* action = dynamic_cast<TAction*>(Comp)) {
        WriteBool(section, key, action->Checked());
    } else if (auto* checkBox = dynamic_cast<TCheckBox*>(Comp)) {
        // Stored as a number because a check box has a third state, grayed, which a boolean would
        // lose.
        WriteInteger(section, key, checkBox->State());
    } else if (auto* radio = dynamic_cast<TRadioButton*>(Comp)) {
        WriteBool(section, key, radio->Checked());
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(Comp)) {
        // The index is kept, not the text: after items are inserted or reordered, a saved 2
        // selects whatever is third then.
        WriteInteger(section, key, combo->ItemIndex());
    } else if (auto* number = dynamic_cast<TNumberBox*>(Comp)) {
        WriteFloat(section, key, number->Value());
    } else if (auto* labeled = dynamic_cast<TCustomLabeledEdit*>(Comp)) {
        WriteString(section, key, labeled->Text());
    } else if (auto* edit = dynamic_cast<TEdit*>(Comp)) {
        WriteString(section, key, edit->Text());
    } else if (auto* spin = dynamic_cast<TSpinEdit*>(Comp)) {
        WriteInteger(section, key, spin->Value());
    } else if (auto* pages = dynamic_cast<TPageControl*>(Comp)) {
        WriteInteger(section, key, pages->ActivePageIndex());
    } else if (auto* hotKey = dynamic_cast<THotKey*>(Comp)) {
        WriteInteger(section, key, hotKey->HotKey());
    } else if (auto* group = dynamic_cast<TRadioGroup*>(Comp)) {
        WriteInteger(section, key, group->ItemIndex());
    } else if (auto* track = dynamic_cast<TTrackBar*>(Comp)) {
        WriteInteger(section, key, track->Position());
    } else if (auto* shape = dynamic_cast<TShape*>(Comp)) {
        WriteColor(key, shape->Brush().Color());
    } else if (auto* colorDialog = dynamic_cast<TColorDialog*>(Comp)) {
        WriteColor(key, colorDialog->Color());
    } else if (auto* splitter = dynamic_cast<TSplitter*>(Comp)) {
        WriteSplitterPos(splitter, section);
    } else if (auto* files = dynamic_cast<TFileListBox*>(Comp)) {
        // ReadComp of this class has no matching row and returns false for a file list; the
        // derived store selects the file.
        WriteString(section, key, files->FileName());
    } else if (auto* scroll = dynamic_cast<TScrollBar*>(Comp)) {
        WriteInteger(section, key, scroll->Position());
    } else if (auto* item = dynamic_cast<TMenuItem*>(Comp)) {
        WriteBool(section, key, item->Checked());
    } else if (auto* toggle = dynamic_cast<TToggleSwitch*>(Comp)) {
        WriteBool(section, key, toggle->State() == tssOn);
    } else if (auto* open = dynamic_cast<TOpenDialog*>(Comp)) {
        // Characters above 255 become "_", as earlier versions stored them.
        const std::wstring fileName = ReplaceUnicodeChars(open->FileName(), L'_');
        // A dialog without a file name writes nothing, so the name saved earlier stays in the
        // file.
        if (!fileName.empty()) WriteString(section, key, fileName);
    } else if (auto* fontDialog = dynamic_cast<TFontDialog*>(Comp)) {
        Write(key, fontDialog->Font());
    } else if (auto* folders = dynamic_cast<TDirectoryListBox*>(Comp)) {
        WriteString(section, key, folders->Directory());
    } else {
        // No row fits. A derived store takes this as the sign to try its own rows; the walks here
        // ignore it.
        return false;
    }
    return true;
}

bool TZelmoIniFileVcl::ReadComp(TComponent* Comp)
{
    Assert(!Comp->Name().empty(), L"TZelmoIniFileEx-The control has no name! Class: " + Comp->ClassName());
    if (auto* form = dynamic_cast<TForm*>(Comp)) {
        ReadForm(form);
        return true;
    }

    const std::wstring& key = Comp->Name();
    const std::wstring section = CompSection(Comp);
    // Nothing saved means nothing to restore: the component keeps its state and no setter runs.
    // True also stops a derived store from looking further.
    if (!TIniFile::ValueExists(section, key)) return true;

    // Setting a value goes through the control's setter, so its click or change event fires.
    if (auto* action = dynamic_cast<TAction*>(Comp)) {
        action->SetChecked(ReadBool(section, key, false));
    } else if (auto* checkBox = dynamic_cast<TCheckBox*>(Comp)) {
        const int state = ReadInteger(section, key, cbUnchecked);
        // A state the check box does not have is left alone.
        if (state >= cbUnchecked && state <= cbGrayed) checkBox->SetState(static_cast<TCheckBoxState>(state));
    } else if (auto* radio = dynamic_cast<TRadioButton*>(Comp)) {
        // Checked only for a button that has a saved value. The exception is no EIniFileException,
        // so it passes through LoadFormWith and ends the loading of the form.
        if (radio->TabStop() && !radio->Checked()) {
            // On a form the button's parent has no parent: the parent is named instead.
            const TWinControl* parent = radio->Parent();
            const TWinControl* place = parent && parent->Parent() ? parent->Parent() : parent;
            throw Exception(L"TabStop should not be true for " + radio->Name() + L" on " +
                            (place ? place->Name() : std::wstring()));
        }
        radio->SetChecked(ReadBool(section, key, false));
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(Comp)) {
        combo->SetItemIndex(ReadInteger(section, key, 0));
        // Must follow SetItemIndex, as Mask() belongs to the filter just selected; the linked file
        // list would otherwise go on showing files of the previous one.
        if (auto* filter = dynamic_cast<TFilterComboBox*>(Comp); filter && filter->FileList())
            filter->FileList()->SetMask(filter->Mask());
    } else if (auto* number = dynamic_cast<TNumberBox*>(Comp)) {
        number->SetValue(ReadFloat(section, key, 0));
    } else if (auto* labeled = dynamic_cast<TCustomLabeledEdit*>(Comp)) {
        labeled->SetText(ReadString(section, key, L""));
    } else if (auto* edit = dynamic_cast<TEdit*>(Comp)) {
        edit->SetText(ReadString(section, key, L""));
    } else if (auto* spin = dynamic_cast<TSpinEdit*>(Comp)) {
        spin->SetValue(ReadInteger(section, key, 0));
    } else if (auto* pages = dynamic_cast<TPageControl*>(Comp)) {
        pages->SetActivePageIndex(ReadInteger(section, key, 0));
    } else if (auto* hotKey = dynamic_cast<THotKey*>(Comp)) {
        const int value = ReadInteger(section, key, 0);
        // Tested before the cast, which would silently cut the number to 16 bits: 70000 would turn
        // into the short cut 4464.
        if (value < 0 || value > 65535) throw ERangeError();
        hotKey->SetHotKey(static_cast<TShortCut>(value));
    } else if (auto* group = dynamic_cast<TRadioGroup*>(Comp)) {
        group->SetItemIndex(ReadInteger(section, key, 0));
    } else if (auto* track = dynamic_cast<TTrackBar*>(Comp)) {
        track->SetPosition(ReadInteger(section, key, 0));
    } else if (auto* shape = dynamic_cast<TShape*>(Comp)) {
        // Black stands in for a missing key only; a text that is no colour raises EConvertError.
        shape->Brush().SetColor(ReadColor(key, clBlack));
    } else if (auto* colorDialog = dynamic_cast<TColorDialog*>(Comp)) {
        colorDialog->SetColor(ReadColor(key, clBlack));
    } else if (auto* splitter = dynamic_cast<TSplitter*>(Comp)) {
        ReadSplitterPos(splitter, section);
    } else if (auto* scroll = dynamic_cast<TScrollBar*>(Comp)) {
        scroll->SetPosition(ReadInteger(section, key, 0));
    } else if (auto* item = dynamic_cast<TMenuItem*>(Comp)) {
        item->SetChecked(ReadBool(section, key, false));
    } else if (auto* toggle = dynamic_cast<TToggleSwitch*>(Comp)) {
        toggle->SetState(ReadBool(section, key, false) ? tssOn : tssOff);
    } else if (auto* open = dynamic_cast<TOpenDialog*>(Comp)) {
        // Only the folder comes back, and only while it still exists.
        const std::wstring folder = ExtractFolderPath(ReadString(section, key, L""), true);
        // A folder whose name lost a character to "_" on saving is normally not found here, and
        // the dialog then keeps the initial folder it has.
        if (FolderExists(folder)) open->SetInitialDir(folder);
    } else if (auto* fontDialog = dynamic_cast<TFontDialog*>(Comp)) {
        Read(key, fontDialog->Font());
    } else if (auto* folders = dynamic_cast<TDirectoryListBox*>(Comp)) {
        const std::wstring folder = ReadString(section, key, L"");
        if (FolderExists(folder)) folders->SetDirectory(folder);
    } else {
        return false;
    }
    return true;
}

// The position goes to the section named after the form, but the font goes to FSection. The two
// agree only when the store was built with the form's name, as the free functions below do.
void TZelmoIniFileVcl::WriteForm(TForm* Form)
{
    WriteFormPos(Form);
    Write(L"FormFont", Form->Font());
    if (IsMainForm(Form)) WriteString(Form->Name(), L"LastUsedFolder", LastUsedFolder());
}

void TZelmoIniFileVcl::ReadForm(TForm* Form)
{
    // Only a warning; loading goes on afterwards.
    if (Form->Menu() && Form->BorderStyle() == bsDialog)
        ShowWarning(Form->Name() + L"\r\n" + L"The main menu will not appear because the form is set to bsDialog!");
    ReadFormPos(Form);
    Read(L"FormFont", Form->Font());
    // Without a stored key the main form passes an empty text on, which replaces the folder held
    // so far.
    if (IsMainForm(Form)) SetLastUsedFolder(ReadString(Form->Name(), L"LastUsedFolder", L""));
}

void TZelmoIniFileVcl::WriteFormPos(TForm* Form)
{
    // The bounds of the normal window, not of the maximised one.
    if (Form->WindowState() == wsMaximized) Form->SetWindowState(wsNormal);
    const std::wstring& section = Form->Name();
    // Read after the switch above, so a maximised form is stored as wsNormal and comes back with
    // its normal bounds.
    WriteInteger(section, L"WindowState", Form->WindowState());
    WriteInteger(section, L"Top", Form->Top());
    WriteInteger(section, L"Left", Form->Left());
    WriteInteger(section, L"Width", Form->Width());
    WriteInteger(section, L"Height", Form->Height());
}

void TZelmoIniFileVcl::ReadFormPos(TForm* Form)
{
    const std::wstring& section = Form->Name();
    const TFormBorderStyle border = Form->BorderStyle();
    // Forms with these three borders keep the size they were designed with and get back only their
    // place. Every other border style has its size restored too.
    const bool restoreSize = border != bsNone && border != bsDialog && border != bsToolWindow;
    // A form never saved is centred on the primary screen by the size it has now.
    const int width = Form->Width();
    const int height = Form->Height();
    // Top and Left are judged separately, so one may come from the file while the other is
    // centred. With a screen height of 1080 and a form height of 600, Top becomes (1080 - 600) / 2
    // = 240.
    Form->SetTop(TIniFile::ValueExists(section, L"Top") ? ReadInteger(section, L"Top", 0)
                                                        : (Screen->Height() - height) / 2);
    Form->SetLeft(TIniFile::ValueExists(section, L"Left") ? ReadInteger(section, L"Left", 0)
                                                          : (Screen->Width() - width) / 2);
    if (restoreSize) {
        // The present width is the fallback for a stored text that is no number, so such an entry
        // changes nothing.
        if (TIniFile::ValueExists(section, L"Width")) Form->SetWidth(ReadInteger(section, L"Width", width));
        if (TIniFile::ValueExists(section, L"Height")) Form->SetHeight(ReadInteger(section, L"Height", height));
    }
    // With another Position the form would be placed anew when shown, and the bounds just restored
    // would be lost. Raised only while ShowPositionWarn is set.
    if (ShowPositionWarn && Form->Position != poDesigned)
        throw Exception(L"Position is not 'poDesigned' for form " + Form->Name() + L"!");
    if (TIniFile::ValueExists(section, L"WindowState")) {
        const int state = ReadInteger(section, L"WindowState", wsNormal);
        // The range is tested before the cast, so a number outside the enumeration is ignored. The
        // state is set last so that the bounds above apply to the normal window.
        if (state >= wsNormal && state <= wsMaximized) Form->SetWindowState(static_cast<TWindowState>(state));
    }
}

// A splitter aligned left or right moves sideways, so Left is its position; one aligned top or
// bottom moves up and down, so Top is. Any other alignment stores nothing.
void TZelmoIniFileVcl::WriteSplitterPos(TSplitter* Splitter, const std::wstring& section)
{
    const TAlign align = Splitter->Align();
    if (align == alLeft || align == alRight)
        WriteInteger(section, Splitter->Name(), Splitter->Left());
    else if (align == alTop || align == alBottom)
        WriteInteger(section, Splitter->Name(), Splitter->Top());
}

// Has to choose the coordinate as WriteSplitterPos does, because the file holds a single number
// without saying which one. After a change from alLeft to alTop an old Left of 200 would be taken
// as a Top of 200.
void TZelmoIniFileVcl::ReadSplitterPos(TSplitter* Splitter, const std::wstring& section)
{
    const TAlign align = Splitter->Align();
    if (align == alLeft || align == alRight)
        Splitter->SetLeft(ReadInteger(section, Splitter->Name(), 0));
    else if (align == alTop || align == alBottom)
        Splitter->SetTop(ReadInteger(section, Splitter->Name(), 0));
}

// While the program is still initializing, the main form may not have its saved values back yet,
// and storing it could overwrite them with initial ones. Other forms are not held back.
// RunningHome() decides about the message only, not about the result.
bool FormMayBeSaved(TForm* Form)
{
    if (Initializing && IsMainForm(Form)) {
        if (RunningHome()) ShowError(L"Closing application while still initializing!");
        return false;
    }
    return true;
}

// Meant to run before the form is loaded, so that a stored "FormFont" has the last word. Without
// an application object or a main form the font stays as it is.
void TakeMainFormFont(TForm* Form)
{
    if (Application && Application->MainForm()) Form->Font().AssignScaled(Application->MainForm()->Font());
}

void SaveFormWith(TZelmoIniFileVcl& store, TForm* Form, bool PosOnly, TIniFailureReport report)
{
    try {
        store.SaveForm(Form, PosOnly);
    } catch (const EIniFileException&) {
        report(L"Cannot save INI file: " + store.FileName());
    }
}

void LoadFormWith(TZelmoIniFileVcl& store, TForm* Form, bool PosOnly, TIniFailureReport report)
{
    try {
        store.LoadForm(Form, PosOnly);
        // Works on the bounds just restored, hence after LoadForm. It is skipped when loading
        // raises.
        CorrectFormPositionDesktop(*Form);
    } catch (const EIniFileException&) {
        report(L"Cannot load INI file: " + store.FileName());
    }
}

namespace {
// The report used for the plain store: failures show up in the debugger's output and not in a
// message to the user.
void ReportToDebugger(const std::wstring& text)
{
    ::OutputDebugStringW(text.c_str());
}
}  // namespace

void SaveFormState(TForm* Form, bool PosOnly)
{
    if (!FormMayBeSaved(Form)) return;
    TZelmoIniFileVcl store(Form->Name(), L"");
    SaveFormWith(store, Form, PosOnly, ReportToDebugger);
}

// The order matters: main form's font, then the stored values over it. PosOnly still brings back
// the form's own font, since ReadForm runs in both cases.
void LoadFormState(TForm* Form, bool PosOnly)
{
    TakeMainFormFont(Form);
    TZelmoIniFileVcl store(Form->Name(), L"");
    LoadFormWith(store, Form, PosOnly, ReportToDebugger);
}
