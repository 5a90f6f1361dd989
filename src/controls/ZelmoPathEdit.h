#pragma once
// The box in which the user enters the path of one file or folder: a captioned frame holding
// an edit. The browse, create, explore and apply buttons come with the full path editor.
#include <string>
#include "ui/Edit.h"
#include "ui/GroupBox.h"

enum TInputType { itFile, itFolder };

class TZelmoPathEdit : public TGroupBox {
public:
    explicit TZelmoPathEdit(TComponent* AOwner);

    std::wstring Path() const;
    void SetPath(const std::wstring& path);

    TInputType InputType = itFolder;
    bool ShowCreateBtn = true;
    bool ShowApplyBtn = false;

    TEdit* edtPath = nullptr;

protected:
    void BoundsChanged() override;
    void CreateWnd() override;

private:
    void PlaceEdit();
};
