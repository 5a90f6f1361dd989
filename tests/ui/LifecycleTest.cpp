// A form's whole life as derived forms see it, and the windows a control owns besides its own.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "UiFixture.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SpinEdit.h"

namespace {
using Lifecycle = ShownForm;

// A form as the program's windows are written: members, controls, and a destroy handler that
// saves what they hold.
class TSavingForm : public TForm {
public:
    TSavingForm(TComponent* owner, std::wstring& saved) : TForm(owner), saved_(saved)
    {
        TLoadingScope loading(this);
        edit = new TEdit(this);
        edit->SetParent(this);
        edit->SetText(L"c:\\tools\\watched.exe");
        OnDestroy = [this](TObject*) { FormDestroy(); };
        loading.End();
    }
    ~TSavingForm() override { section = L"gone"; }

    virtual std::wstring SectionName() const { return section; }
    void FormDestroy() { saved_ = SectionName() + L"=" + edit->Text(); }

    TEdit* edit = nullptr;
    std::wstring section = L"frmSaving";

private:
    std::wstring& saved_;
};

TEST_F(Lifecycle, DerivedFormsDestroyHandlerSeesTheWholeForm)
{
    std::wstring saved;
    // Freed by its owner, as the application frees its forms.
    auto* owner = new TComponent(nullptr);
    auto* byOwner = new TSavingForm(owner, saved);
    byOwner->Show();
    byOwner->edit->SetText(L"typed");  // the value in the window, not only the field
    ::SetWindowTextW(byOwner->edit->Handle(), L"typed by the user");
    TComponent::Free(owner);
    EXPECT_EQ(saved, L"frmSaving=typed by the user");

    // Freed on its own.
    saved.clear();
    auto* alone = new TSavingForm(nullptr, saved);
    alone->section = L"frmAlone";
    TComponent::Free(alone);
    EXPECT_EQ(saved, L"frmAlone=c:\\tools\\watched.exe");
}

// A form whose window differs from the default, as a derived form asks for it.
class TToolForm : public TForm {
public:
    explicit TToolForm(TComponent* owner) : TForm(owner) { SetCaption(L"Tool"); }
    int createsSeen = 0;

protected:
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        params.ExStyle |= WS_EX_TOOLWINDOW;
    }
    void WndProc(TMessage& msg) override
    {
        if (msg.Msg == WM_CREATE || msg.Msg == WM_NCCREATE) ++createsSeen;
        TForm::WndProc(msg);
    }
};

TEST_F(Lifecycle, DerivedFormMakesItsOwnWindowAfterConstruction)
{
    TToolForm tool(nullptr);
    EXPECT_FALSE(tool.HandleAllocated()) << "made when first needed";
    HWND hwnd = tool.Handle();
    EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(tool.createsSeen, 2) << "WM_NCCREATE and WM_CREATE reach the derived form";
    EXPECT_EQ(WindowText(hwnd), L"Tool");
}

TEST_F(Lifecycle, ChildWindowsGetIdsUniqueAmongTheirSiblings)
{
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    std::vector<TWinControl*> children{panel};
    for (int i = 0; i < 3; ++i) {
        auto* onForm = new TEdit(form.get());
        onForm->SetParent(form.get());
        auto* onPanel = new TEdit(form.get());
        onPanel->SetParent(panel);
        children.push_back(onForm);
        children.push_back(onPanel);
    }
    std::set<std::pair<HWND, int>> seen;
    for (TWinControl* child : children) {
        HWND parent = ::GetParent(child->Handle());
        const int id = ::GetDlgCtrlID(child->Handle());
        EXPECT_NE(id, 0);
        EXPECT_EQ(id, child->ControlId());
        EXPECT_EQ(::GetDlgItem(parent, id), child->Handle());
        EXPECT_TRUE(seen.insert({parent, id}).second) << "ID " << id << " twice under one parent";
    }

    // Moved to another parent: unique there too.
    children[1]->SetParent(panel);
    EXPECT_EQ(::GetDlgItem(panel->Handle(), children[1]->ControlId()), children[1]->Handle());
}

TEST_F(Lifecycle, LabelsWithTheParentsFontShareItsHandle)
{
    auto* first = new TLabel(form.get());
    first->SetParent(form.get());
    auto* second = new TLabel(form.get());
    second->SetParent(form.get());
    ASSERT_TRUE(first->ParentFont());
    EXPECT_EQ(first->Font().Handle(), form->Font().Handle());
    EXPECT_EQ(second->Font().Handle(), form->Font().Handle());
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(first->Handle(), WM_GETFONT, 0, 0)), form->Font().Handle());

    // A change of the parent's font reaches both, and they share the new handle.
    form->Font().SetHeight(-15);
    EXPECT_EQ(first->Font().Height(), -15);
    EXPECT_EQ(first->Font().Handle(), form->Font().Handle());
    EXPECT_EQ(second->Font().Handle(), form->Font().Handle());

    // A font of its own is its own handle; the others keep theirs.
    second->Font().SetStyle(fsBold);
    EXPECT_FALSE(second->ParentFont());
    EXPECT_NE(second->Font().Handle(), form->Font().Handle());
    EXPECT_EQ(first->Font().Handle(), form->Font().Handle());
}

TEST_F(Lifecycle, SpinEditArrowsGoWithTheirEditAndAreNeverProbedLater)
{
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    auto* spin = new TSpinEdit(form.get());
    spin->SetParent(panel);
    HWND arrows = spin->UpDownHandle();
    ASSERT_TRUE(::IsWindow(arrows));

    // The panel's window made again: the arrows of the old window go, new ones come.
    panel->SetParent(nullptr);
    EXPECT_FALSE(::IsWindow(arrows));
    EXPECT_EQ(spin->UpDownHandle(), nullptr);
    panel->SetParent(form.get());
    arrows = spin->UpDownHandle();
    ASSERT_TRUE(::IsWindow(arrows));
    EXPECT_EQ(::GetParent(arrows), panel->Handle());

    // Destroyed by Windows with their parent: the control knows, and holds no dead handle that
    // a new window could take over.
    ::DestroyWindow(panel->Handle());
    EXPECT_FALSE(::IsWindow(arrows));
    EXPECT_FALSE(spin->HandleAllocated());
    EXPECT_EQ(spin->UpDownHandle(), nullptr);
    EXPECT_FALSE(panel->HandleAllocated());
}

TEST_F(Lifecycle, SpinEditIncrementReachesTheArrows)
{
    auto* spin = new TSpinEdit(form.get());
    spin->SetParent(form.get());
    spin->SetMinValue(0);
    spin->SetMaxValue(100);
    spin->SetValue(10);
    spin->SetIncrement(5);
    ::SendMessageW(spin->Handle(), WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(spin->Handle(), WM_KEYUP, VK_UP, 0);
    PumpFor(10);
    EXPECT_EQ(spin->Value(), 15);
}

TEST_F(Lifecycle, MarginsSetOnAShownControlTakeEffect)
{
    auto* top = new TPanel(form.get());
    top->SetParent(form.get());
    top->SetHeight(40);
    top->SetAlign(alTop);
    EXPECT_EQ(top->Left(), 0);
    top->SetMargins(TMargins{7, 8, 9, 10});
    top->SetAlignWithMargins(true);
    EXPECT_EQ(WindowRectInParent(top->Handle()), (RECT{7, 8, kClientWidth - 9, 48}));
}
}  // namespace
