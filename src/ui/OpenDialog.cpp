/*
 * Runs the Windows file dialog from the object's fields and brings the answer back into them.
 * Execute turns filter, options and start name into an OPENFILENAMEW, hands it to the virtual
 * RunDialog and splits the returned buffer into full paths. The stored files, name and filter
 * index change only after a successful run, and the first chosen path is the start name of the
 * next one.
 */
#include "ui/OpenDialog.h"
#include <algorithm>
#include <iterator>
#include <utility>
#include "ui/ModalHooks.h"

namespace {
// "Text|*.txt|All|*.*" as Windows wants it: NUL between the parts, two NULs at the end.
std::wstring WindowsFilter(const std::wstring& filter)
{
    if (filter.empty()) return {};
    std::wstring result = filter;
    std::replace(result.begin(), result.end(), L'|', L'\0');
    // The first NUL ends the last part and the second ends the list, so "Text|*.txt" becomes Text,
    // NUL, *.txt, NUL, NUL.
    result.append(2, L'\0');
    return result;
}

DWORD WindowsFlags(TOpenOptions options)
{
    static constexpr std::pair<TOpenOption, DWORD> kFlags[] = {
        {ofOverwritePrompt, OFN_OVERWRITEPROMPT}, {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoChangeDir, OFN_NOCHANGEDIR},         {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
        {ofPathMustExist, OFN_PATHMUSTEXIST},     {ofFileMustExist, OFN_FILEMUSTEXIST},
        {ofCreatePrompt, OFN_CREATEPROMPT},       {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
        {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS}, {ofEnableSizing, OFN_ENABLESIZING},
        {ofDontAddToRecent, OFN_DONTADDTORECENT}, {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
    };
    // The Explorer style separates multi-select names with NULs, which ChosenFiles relies on; the
    // old style uses spaces.
    DWORD flags = OFN_EXPLORER;
    for (const auto& [option, flag] : kFlags) {
        if (options & option) flags |= flag;
    }
    return flags;
}

// The dialog's answer: one full path, or with multi-select the folder followed by the names,
// each ended by a NUL, the list by a second NUL.
std::vector<std::wstring> ChosenFiles(const std::wstring& buffer)
{
    std::vector<std::wstring> parts;
    for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        const size_t end = std::min(buffer.find(L'\0', at), buffer.size());
        parts.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    // A single part is already a full path, even with multi-select on. The parts "C:\docs",
    // "a.txt", "b.txt" give "C:\docs\a.txt" and "C:\docs\b.txt".
    if (parts.size() <= 1) return parts;
    std::wstring folder = parts.front();
    // A drive root such as "C:\" already ends in a backslash.
    if (folder.back() != L'\\') folder += L'\\';
    std::vector<std::wstring> files;
    std::transform(std::next(parts.begin()), parts.end(), std::back_inserter(files),
                   [&](const std::wstring& name) { return folder + name; });
    return files;
}

const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

BOOL TOpenDialog::RunDialog(OPENFILENAMEW& dialog)
{
    return ModalHooks().GetOpenFileName(dialog);
}

bool TOpenDialog::Execute()
{
    std::wstring buffer(kFileBufferLength, L'\0');
    // One character less than the buffer holds, so a start name that is too long is cut and still
    // ends in a NUL.
    fileName_.copy(buffer.data(), std::min<size_t>(fileName_.size(), kFileBufferLength - 1));
    // The structure holds bare pointers into these strings, so they must outlive RunDialog.
    const std::wstring filter = WindowsFilter(Filter);
    const std::wstring defaultExt = DefaultExt.starts_with(L'.') ? DefaultExt.substr(1) : DefaultExt;

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ParentWindow();
    dialog.lpstrFilter = OrNull(filter);
    // A negative index would turn into a huge DWORD.
    dialog.nFilterIndex = static_cast<DWORD>(std::max(FilterIndex, 0));
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = kFileBufferLength;
    dialog.lpstrInitialDir = OrNull(initialDir_);
    dialog.lpstrTitle = OrNull(Title);
    dialog.lpstrDefExt = OrNull(defaultExt);
    dialog.Flags = WindowsFlags(Options);
    if (!RunDialog(dialog)) return false;

    std::vector<std::wstring> files = ChosenFiles(buffer);
    if (files.empty()) return false;
    files_ = std::move(files);
    fileName_ = files_.front();
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}
