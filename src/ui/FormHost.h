#pragma once
// What a form needs of the application that hosts the program's forms. The application object
// implements it and registers itself (TForm::SetHost), so the form module stays below it.
#include <windows.h>

class TForm;

class TFormHost {
public:
    // The window that owns every form and carries the taskbar button.
    virtual HWND OwnerWindow() const = 0;
    virtual TForm* MainForm() const = 0;
    virtual bool Terminated() const = 0;
    virtual void Terminate() = 0;
    // The user minimises `form`; true when the host minimised the whole application instead.
    virtual bool MinimizeForm(TForm* form) = 0;
    virtual void FormDestroying(TForm* form) = 0;

protected:
    ~TFormHost() = default;
};
