#pragma once
// The "open file" dialog. Filter is written "Text files (*.txt)|*.txt|All (*.*)|*.*";
// FilterIndex counts from 1.
#include <string>
#include <vector>
#include "ui/CommonDialog.h"

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,
    ofHideReadOnly = 1u << 1,
    ofNoChangeDir = 1u << 2,
    ofAllowMultiSelect = 1u << 3,
    ofPathMustExist = 1u << 4,
    ofFileMustExist = 1u << 5,
    ofCreatePrompt = 1u << 6,
    ofNoReadOnlyReturn = 1u << 7,
    ofNoDereferenceLinks = 1u << 8,
    ofEnableSizing = 1u << 9,
    ofDontAddToRecent = 1u << 10,
    ofForceShowHidden = 1u << 11,
};
using TOpenOptions = unsigned;

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner);

    // The chosen file; before Execute, the name the dialog starts with.
    const std::wstring& FileName() const { return fileName_; }
    void SetFileName(const std::wstring& name) { fileName_ = name; }
    // Every chosen file with its full path; FileName is the first.
    const std::vector<std::wstring>& Files() const { return files_; }
    const std::wstring& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::wstring& folder) { initialDir_ = folder; }

    std::wstring Filter;
    int FilterIndex = 1;  // the user's choice after Execute
    std::wstring Title;
    std::wstring DefaultExt;  // appended when the user types a name without one; no dot
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    bool Execute() override;

    // Room for the longest path Windows knows (32767 characters) and its terminator.
    static constexpr DWORD kFileBufferLength = 32768;

protected:
    // Shows the Windows dialog; the save dialog shows its own.
    virtual BOOL RunDialog(OPENFILENAMEW& dialog);

private:
    std::wstring fileName_;
    std::wstring initialDir_;
    std::vector<std::wstring> files_;
};
