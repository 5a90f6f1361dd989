#pragma once
// One running copy per user and session, wherever the copy was started from: the first holds a
// mutex named after the user's SID in the session's namespace ("Local\<name>-<SID>") and serves
// a message-only window of a class of the same name; a later copy finds that window, lets its
// process come to the front, asks it to show itself and ends.
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"

class TSingleInstance {
public:
    // `name`: the program's ("Vivorin"); the user's SID is added to it.
    explicit TSingleInstance(const std::wstring& name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // No other copy of this user runs in this session. Also true when the user's SID cannot be
    // read, or another user holds the name: nothing then keeps this copy from running.
    bool First() const { return first_; }
    // "<name>-<SID>": the mutex's and the window class's name; empty without a SID.
    const std::wstring& Name() const { return name_; }
    // The first copy: takes the requests of later ones on this thread; `show` brings its window
    // back (from the tray too).
    void Serve(std::function<void()> show);
    // A later copy: asks the first to show itself, waiting for its window at most `milliseconds`
    // (it may be starting still); true when the request was posted to it.
    bool HandOver(unsigned milliseconds) const;

private:
    std::wstring name_;
    UniqueHandle mutex_;
    bool first_ = true;
    UINT showMessage_ = 0;
    std::function<void()> show_;
    std::unique_ptr<TOwnedWindow> window_;
};
