// What saving and loading the main window's section costs: file reads and writes per save and
// per load, and the time of each next to a plain loop of the profile functions over the same
// keys in another file. A save is what the program does when a window closes: a fresh store
// writes the whole section inside one BeginUpdate/EndUpdate. A load is a fresh store reading
// the 18 keys back. Times are averages over many runs from one run of this program; the ratios
// come from those same averages.
//
// Run (after scripts/build.sh, in the private prefix that scripts/test.sh or scripts/run.sh
// creates on first use):
//   WINEPREFIX=$PWD/build/wineprefix wine build/bin/bench_ini.exe [RUNS]   (default 200)
// On Windows: build\bin\bench_ini.exe [RUNS]
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>
#include "support/BenchSupport.h"
#include "settings/ZelmoIniFile.h"
#include "ui/Color.h"
#include "ui/Font.h"

namespace {

const std::wstring Section = L"frmTester";

// The main window's keys in the order a first save writes them; the font group is written by
// the store's font Write, which adds its five suffixed keys after the empty "FormFont".
struct TMainWindowState {
    int WindowState = 0;
    int Top = 409;
    int Left = 700;
    int Width = 520;
    int Height = 262;
    TFont Font;
    std::wstring LastUsedFolder = L"C:\\users\\anna\\Documents\\";
    bool AutoStart = false;
    bool Restart = true;
    std::wstring Path = L"c:\\windows\\NOTEPAD.EXE";
    int Delay = 10;
    bool SelfStart = false;
    bool AsAdmin = false;
};

constexpr int SectionKeys = 18;

void Save(const std::wstring& file, const TMainWindowState& state, int& reads, int& writes)
{
    TZelmoIniFile ini(Section, file);
    ini.BeginUpdate();
    ini.Write(L"WindowState", state.WindowState);
    ini.Write(L"Top", state.Top);
    ini.Write(L"Left", state.Left);
    ini.Write(L"Width", state.Width);
    ini.Write(L"Height", state.Height);
    ini.Write(L"FormFont", state.Font);
    ini.Write(L"LastUsedFolder", state.LastUsedFolder);
    ini.Write(L"chkAutoStart", state.AutoStart);
    ini.Write(L"chkRestart", state.Restart);
    ini.Write(L"Path", state.Path);
    ini.Write(L"spnDelay", state.Delay);
    ini.Write(L"chkSelfStart", state.SelfStart);
    ini.Write(L"chkAsAdmin", state.AsAdmin);
    ini.EndUpdate();
    reads = ini.FileReads();
    writes = ini.FileWrites();
}

TMainWindowState Load(const std::wstring& file, int& reads, int& writes)
{
    TZelmoIniFile ini(Section, file);
    TMainWindowState state;
    state.WindowState = ini.Read(L"WindowState", 0);
    state.Top = ini.Read(L"Top", 0);
    state.Left = ini.Read(L"Left", 0);
    state.Width = ini.Read(L"Width", 0);
    state.Height = ini.Read(L"Height", 0);
    ini.Read(L"FormFont", state.Font);
    state.LastUsedFolder = ini.Read(L"LastUsedFolder", L"");
    state.AutoStart = ini.Read(L"chkAutoStart", false);
    state.Restart = ini.Read(L"chkRestart", false);
    state.Path = ini.Read(L"Path", L"");
    state.Delay = ini.Read(L"spnDelay", 0);
    state.SelfStart = ini.Read(L"chkSelfStart", false);
    state.AsAdmin = ini.Read(L"chkAsAdmin", false);
    reads = ini.FileReads();
    writes = ini.FileWrites();
    return state;
}

bool SameState(const TMainWindowState& a, const TMainWindowState& b)
{
    return a.WindowState == b.WindowState && a.Top == b.Top && a.Left == b.Left && a.Width == b.Width &&
           a.Height == b.Height && a.Font.Name() == b.Font.Name() && a.Font.Charset() == b.Font.Charset() &&
           a.Font.Color() == b.Font.Color() && a.Font.Size() == b.Font.Size() && a.Font.Style() == b.Font.Style() &&
           a.LastUsedFolder == b.LastUsedFolder && a.AutoStart == b.AutoStart && a.Restart == b.Restart &&
           a.Path == b.Path && a.Delay == b.Delay && a.SelfStart == b.SelfStart && a.AsAdmin == b.AsAdmin;
}

// The same section as key-value texts, for the profile functions.
std::vector<std::pair<std::wstring, std::wstring>> ProfileKeys(const TMainWindowState& state)
{
    const auto number = [](int value) { return std::to_wstring(value); };
    return {
        {L"WindowState", number(state.WindowState)},
        {L"Top", number(state.Top)},
        {L"Left", number(state.Left)},
        {L"Width", number(state.Width)},
        {L"Height", number(state.Height)},
        {L"FormFont", L""},
        {L"FormFontName", state.Font.Name()},
        {L"FormFontCharSet", number(state.Font.Charset())},
        {L"FormFontColor", number(state.Font.Color())},
        {L"FormFontSize", number(state.Font.Size())},
        {L"FormFontStyle", number(static_cast<int>(state.Font.Style()))},
        {L"LastUsedFolder", state.LastUsedFolder},
        {L"chkAutoStart", number(state.AutoStart)},
        {L"chkRestart", number(state.Restart)},
        {L"Path", state.Path},
        {L"spnDelay", number(state.Delay)},
        {L"chkSelfStart", number(state.SelfStart)},
        {L"chkAsAdmin", number(state.AsAdmin)},
    };
}

bool ProfileSave(const std::wstring& file, const std::vector<std::pair<std::wstring, std::wstring>>& keys)
{
    bool ok = true;
    for (const auto& [key, value] : keys)
        ok = ::WritePrivateProfileStringW(Section.c_str(), key.c_str(), value.c_str(), file.c_str()) && ok;
    return ok;
}

std::vector<std::pair<std::wstring, std::wstring>> ProfileLoad(const std::wstring& file,
                                                               const std::vector<std::pair<std::wstring, std::wstring>>& keys)
{
    std::vector<std::pair<std::wstring, std::wstring>> read;
    wchar_t buffer[2048];
    for (const auto& entry : keys) {
        const DWORD length =
            ::GetPrivateProfileStringW(Section.c_str(), entry.first.c_str(), L"", buffer, 2048, file.c_str());
        read.emplace_back(entry.first, std::wstring(buffer, length));
    }
    return read;
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    return std::wstring(buffer, length) + L"vivorin-bench-ini\\";
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 200;
    const std::wstring folder = TempFolder();
    const std::wstring storeFile = folder + L"store.ini";
    const std::wstring profileFile = folder + L"profile.ini";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::DeleteFileW(storeFile.c_str());
    ::DeleteFileW(profileFile.c_str());

    TMainWindowState state;
    state.Font.SetName(L"Segoe UI");
    state.Font.SetCharset(0);
    state.Font.SetColor(clWindowText);
    state.Font.SetSize(10);
    const auto keys = ProfileKeys(state);

    // The first save creates the file; the counts are those of saving over an existing one, as
    // every save after the first does, and of loading by a fresh store.
    int reads = 0, writes = 0;
    Save(storeFile, state, reads, writes);
    int saveReads = 0, saveWrites = 0, loadReads = 0, loadWrites = 0;
    Save(storeFile, state, saveReads, saveWrites);
    const TMainWindowState loaded = Load(storeFile, loadReads, loadWrites);

    // Both sides must store and give back the same section before their times mean anything.
    if (!ProfileSave(profileFile, keys) || ProfileLoad(profileFile, keys) != keys || !SameState(loaded, state) ||
        ProfileKeys(loaded) != keys) {
        std::fwprintf(stderr, L"the store and the profile functions disagree on the section\n");
        return 1;
    }

    // Alternating rounds, so a change in machine load weighs on both sides alike.
    constexpr int Round = 10;
    const int rounds = std::max(1, runs / Round);
    double storeSave = 0, profileSave = 0, storeLoad = 0, profileLoad = 0;
    for (int i = 0; i < rounds; ++i) {
        storeSave += MicrosecondsPerRun([&] { Save(storeFile, state, reads, writes); }, Round);
        profileSave += MicrosecondsPerRun([&] { ProfileSave(profileFile, keys); }, Round);
        storeLoad += MicrosecondsPerRun([&] { Load(storeFile, reads, writes); }, Round);
        profileLoad += MicrosecondsPerRun([&] { ProfileLoad(profileFile, keys); }, Round);
    }
    storeSave /= rounds;
    profileSave /= rounds;
    storeLoad /= rounds;
    profileLoad /= rounds;

    std::wprintf(L"keys in the section:                 %d\n", SectionKeys);
    std::wprintf(L"save, one update (goal 1 write):     %d file reads, %d file writes\n", saveReads, saveWrites);
    std::wprintf(L"load by a fresh store (goal 1 read): %d file reads, %d file writes\n", loadReads, loadWrites);
    std::wprintf(L"runs each:                           %d\n", rounds * Round);
    std::wprintf(L"TZelmoIniFile save:                  %10.1f us\n", storeSave);
    std::wprintf(L"WritePrivateProfileStringW x %d:     %10.1f us\n", SectionKeys, profileSave);
    std::wprintf(L"ratio profile / store, save:         %10.2f\n", profileSave / storeSave);
    std::wprintf(L"TZelmoIniFile load:                  %10.1f us\n", storeLoad);
    std::wprintf(L"GetPrivateProfileStringW x %d:       %10.1f us\n", SectionKeys, profileLoad);
    std::wprintf(L"ratio profile / store, load:         %10.2f\n", profileLoad / storeLoad);

    ::DeleteFileW(storeFile.c_str());
    ::DeleteFileW(profileFile.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
