/*
 * Ties an INI file to one section: the typed reads and writes hand FSection and the key to the
 * base class, which does the file work. A font spreads over several keys that share the caller's
 * name as a prefix, and a colour passes through a text form in both directions. The path is chosen
 * once, during construction, and FSection stays fixed for the life of the object.
 */
#include "settings/ZelmoIniFile.h"
#include "frame/AppState.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "log/MessageBoxes.h"
#include "settings/IniValues.h"
#include "ui/Exceptions.h"
#include "ui/Font.h"

namespace {
// The fixed default face name of a font group whose name key holds nothing usable.
const std::wstring DefaultFontName = L"Arial";
constexpr int DefaultFontSize = 8;

// Called while the base class is still being constructed, so it is a free function and touches no
// member.
std::wstring StorePath(const std::wstring& forcedPath)
{
    return forcedPath.empty() ? IniFile() : forcedPath;
}
}  // namespace

TZelmoIniFile::TZelmoIniFile(const std::wstring& SectionName, const std::wstring& ForcedPath)
    : TIniFile(StorePath(ForcedPath)), FSection(SectionName)
{
    try {
        // Whether the folder could be made is learnt from the first write.
        ForceDirectories(ExtractFolderPath(FileName(), true));
    } catch (const std::exception&) {
        ShowErrorReport(L"Cannot create folder: " + FileName(), L"TZelmoIniFile.Create");
    }
}

std::wstring TZelmoIniFile::AsString()
{
    return ReadIniText(IniFile()).Text;
}

bool TZelmoIniFile::ValueExists(const std::wstring& Ident) const
{
    return TIniFile::ValueExists(FSection, Ident);
}

std::wstring TZelmoIniFile::Read(const std::wstring& Ident, const std::wstring& Default) const
{
    return ReadString(FSection, Ident, Default);
}

std::wstring TZelmoIniFile::Read(const std::wstring& Ident, const wchar_t* Default) const
{
    return ReadString(FSection, Ident, Default);
}

int TZelmoIniFile::Read(const std::wstring& Ident, int Default) const
{
    return ReadInteger(FSection, Ident, Default);
}

bool TZelmoIniFile::Read(const std::wstring& Ident, bool Default) const
{
    return ReadBool(FSection, Ident, Default);
}

double TZelmoIniFile::Read(const std::wstring& Ident, double Default) const
{
    return ReadFloat(FSection, Ident, Default);
}

// Presence hangs on the name key alone: for "FormFont" that is "FormFontName", and a group holding
// only a colour counts as absent.
bool TZelmoIniFile::Read(const std::wstring& Ident, TFont& Font) const
{
    if (!ValueExists(Ident + L"Name")) return false;
    Font.SetName(Read(Ident + L"Name", DefaultFontName));
    // Only the low byte counts: a stored 300 becomes 44.
    Font.SetCharset(static_cast<unsigned char>(Read(Ident + L"CharSet", 0) & 0xFF));
    Font.SetColor(Read(Ident + L"Color", 0));
    Font.SetSize(Read(Ident + L"Size", DefaultFontSize));
    Font.SetStyle(static_cast<TFontStyles>(Read(Ident + L"Style", 0)) & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    return true;
}

// An absent group gives an empty name and size 0, not the defaults; those step in only once the
// name key exists.
FontStruct TZelmoIniFile::Read(const std::wstring& Ident) const
{
    FontStruct font;
    if (!ValueExists(Ident + L"Name")) return font;
    font.Name = Read(Ident + L"Name", DefaultFontName);
    font.Color = Read(Ident + L"Color", 0);
    font.Size = Read(Ident + L"Size", DefaultFontSize);
    // The mask keeps the four style bits: a stored 19 (16 + 3) becomes 3, bold and italic.
    font.Style = static_cast<unsigned char>(Read(Ident + L"Style", 0) & 0x0F);
    return font;
}

void TZelmoIniFile::Write(const std::wstring& Ident, const std::wstring& Value)
{
    WriteString(FSection, Ident, Value);
}

// Without this overload a literal would choose the bool version, because a pointer becomes a bool
// by a standard conversion but a std::wstring only by a user-defined one.
void TZelmoIniFile::Write(const std::wstring& Ident, const wchar_t* Value)
{
    WriteString(FSection, Ident, Value);
}

void TZelmoIniFile::Write(const std::wstring& Ident, int Value)
{
    WriteInteger(FSection, Ident, Value);
}

void TZelmoIniFile::Write(const std::wstring& Ident, bool Value)
{
    WriteBool(FSection, Ident, Value);
}

void TZelmoIniFile::Write(const std::wstring& Ident, double Value)
{
    WriteFloat(FSection, Ident, Value);
}

void TZelmoIniFile::Write(const std::wstring& Ident, const TFont& Font)
{
    TIniUpdateScope update(*this);
    // The control store's ReadComp looks for this bare key before it reads a font dialog, so a
    // group without it would be passed over.
    Write(Ident, L"");
    Write(Ident + L"Name", Font.Name());
    Write(Ident + L"CharSet", static_cast<int>(Font.Charset()));
    Write(Ident + L"Color", static_cast<int>(Font.Color()));
    Write(Ident + L"Size", Font.Size());
    Write(Ident + L"Style", static_cast<int>(Font.Style()));
    update.Commit();
}

void TZelmoIniFile::Write(const std::wstring& Ident, const FontStruct& Font)
{
    TIniUpdateScope update(*this);
    Write(Ident, L"");
    Write(Ident + L"Name", Font.Name);
    Write(Ident + L"Color", static_cast<int>(Font.Color));
    Write(Ident + L"Size", Font.Size);
    Write(Ident + L"Style", static_cast<int>(Font.Style));
    update.Commit();
}

TDateTime TZelmoIniFile::ReadDate_(const std::wstring& Ident, TDateTime Default) const
{
    return ReadDate(FSection, Ident, Default);
}

void TZelmoIniFile::WriteDate_(const std::wstring& Ident, TDateTime Value)
{
    WriteDate(FSection, Ident, Value);
}

TDateTime TZelmoIniFile::ReadDateEx(const std::wstring& Ident, TDateTime Default) const
{
    return ReadFloat(FSection, Ident, Default);
}

// Must be read back with ReadDateEx: the stored text is a plain number such as 45000.5 (noon of
// day 45000), which ReadDate_ cannot take for a date.
void TZelmoIniFile::WriteDateEx(const std::wstring& Ident, TDateTime Value)
{
    WriteFloat(FSection, Ident, Value);
}

// The default travels as text too: an unnamed 0x00123456 becomes "$00123456" and is parsed back to
// the same number. It stands in for a missing key, not for a stored text that is no colour.
TColor TZelmoIniFile::ReadColor(const std::wstring& Ident, TColor Default) const
{
    return IniTextToColor(ReadString(FSection, Ident, ColorToIniText(Default)));
}

void TZelmoIniFile::WriteColor(const std::wstring& Ident, TColor Value)
{
    WriteString(FSection, Ident, ColorToIniText(Value));
}
