/*
 * Supplies the Windows implementations behind the replaceable hooks and holds the one set in force
 * for the whole process. Callers go through ModalHooks(), and a TModalHooksScope swaps that set
 * and restores it when it ends. The file dialog built on COM is the longest default; its helpers
 * release interfaces and shell text on every return path.
 */
#include "ui/ModalHooks.h"
#include <shellapi.h>
#include <shobjidl.h>
#include "ui/SystemLibrary.h"

namespace {
// Releases a COM interface it holds.
template <class T>
class TComRef {
public:
    TComRef() = default;
    ~TComRef()
    {
        if (p_) p_->Release();
    }
    // A copy would release the same reference twice.
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    // Gives out the bare pointer for a call to fill in. Nothing held is released first, so each
    // object is filled once.
    T** put() { return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// Releases the text the shell allocated.
struct TCoTaskText {
    wchar_t* Text = nullptr;
    ~TCoTaskText() { ::CoTaskMemFree(Text); }
};

// The common dialogs' library (and the printing libraries it loads in turn) only once a dialog
// is shown: most runs never show one.
template <class F>
F CommonDialogFunction(const char* name)
{
    // One static exists per function type: the open and save dialogs share theirs, the colour and
    // font dialogs each have their own.
    static TSystemLibrary library(L"comdlg32.dll");
    return library.Function<F>(name);
}

template <class Dialog>
BOOL ShowCommonDialog(const char* name, Dialog& dialog)
{
    const auto show = CommonDialogFunction<BOOL(WINAPI*)(Dialog*)>(name);
    // A function that cannot be found gives the same FALSE as a cancelled dialog.
    return show ? show(&dialog) : FALSE;
}

bool RunFileOpenDialog(const TFileOpenDialogRequest& request, std::wstring& chosen)
{
    // COM must already be initialised on the calling thread, otherwise creation fails and the
    // result is false, as for a cancel.
    TComRef<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  dialog.putVoid())))
        return false;
    dialog->SetOptions(request.Options);
    if (!request.DefaultFolder.empty()) {
        TComRef<IShellItem> folder;
        // A folder that does not resolve is passed over, and the dialog still opens. Windows uses
        // the default folder only when it has no recently used one to show.
        if (SUCCEEDED(::SHCreateItemFromParsingName(request.DefaultFolder.c_str(), nullptr, IID_IShellItem,
                                                    folder.putVoid())))
            dialog->SetDefaultFolder(folder.get());
    }
    dialog->SetFileName(request.FileName.c_str());
    if (!request.Title.empty()) dialog->SetTitle(request.Title.c_str());
    if (dialog->Show(request.Owner) != S_OK) return false;
    TComRef<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put()))) return false;
    TCoTaskText path;
    // Items with no file-system path fail here, and `chosen` is written only on success.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path.Text)) || !path.Text) return false;
    chosen = path.Text;
    return true;
}
}  // namespace

TModalHooks DefaultModalHooks()
{
    // ShowModalForm stays empty here.
    TModalHooks hooks;
    hooks.MessageBox = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    };
    hooks.Beep = [](DWORD frequency, DWORD milliseconds) { ::Beep(frequency, milliseconds); };
    hooks.MessageBeep = [](UINT type) { ::MessageBeep(type); };
    hooks.Sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); };
    hooks.ShellExecuteEx = [](SHELLEXECUTEINFOW& info) { return ::ShellExecuteExW(&info); };
    hooks.ShellFileOperation = [](SHFILEOPSTRUCTW& operation) { return ::SHFileOperationW(&operation); };
    hooks.ShellNotifyIcon = [](DWORD message, NOTIFYICONDATAW& data) { return ::Shell_NotifyIconW(message, &data); };
    hooks.QueryUserNotificationState = [](QUERY_USER_NOTIFICATION_STATE& state) {
        return ::SHQueryUserNotificationState(&state);
    };
    hooks.GetOpenFileName = [](OPENFILENAMEW& dialog) { return ShowCommonDialog("GetOpenFileNameW", dialog); };
    hooks.GetSaveFileName = [](OPENFILENAMEW& dialog) { return ShowCommonDialog("GetSaveFileNameW", dialog); };
    hooks.ChooseColor = [](CHOOSECOLORW& dialog) { return ShowCommonDialog("ChooseColorW", dialog); };
    hooks.ChooseFont = [](CHOOSEFONTW& dialog) { return ShowCommonDialog("ChooseFontW", dialog); };
    hooks.FileOpenDialog = &RunFileOpenDialog;
    // With TPM_RETURNCMD the BOOL result is really the command identifier, hence the cast.
    hooks.TrackPopupMenu = [](HMENU menu, UINT flags, int x, int y, HWND owner) {
        return static_cast<UINT>(::TrackPopupMenuEx(menu, flags, x, y, owner, nullptr));
    };
    return hooks;
}

TModalHooks& ModalHooks()
{
    static TModalHooks hooks = DefaultModalHooks();
    return hooks;
}

// The current hooks are moved out before the body installs the new ones. Scopes that nest must end
// in reverse order, or an earlier set comes back too soon.
TModalHooksScope::TModalHooksScope(TModalHooks hooks) : previous_(std::move(ModalHooks()))
{
    ModalHooks() = std::move(hooks);
}

TModalHooksScope::~TModalHooksScope()
{
    ModalHooks() = std::move(previous_);
}
