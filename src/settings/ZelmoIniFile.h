#pragma once
// The INI file bound to one section, with the text form of every kind of value the program
// keeps: strings, integers, booleans, floats, dates, colours and fonts.
#include <string>
#include "settings/IniFile.h"
#include "ui/Color.h"

class TFont;

// A font described without a font object; the character set is not part of it.
struct FontStruct {
    std::wstring Name;
    int Size = 0;
    unsigned char Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
    TColor Color = 0;
};

class TZelmoIniFile : public TIniFile {
public:
    // Binds the store to `ForcedPath`, or to the application's INI file when that is empty, and
    // creates the file's folder. A folder that cannot be made is reported and the store is
    // still usable; the first write then fails.
    TZelmoIniFile(const std::wstring& SectionName, const std::wstring& ForcedPath);

    // The whole application INI file (not the file of any store). Throws EInOutError when it
    // does not exist yet.
    static std::wstring AsString();

    const std::wstring& Section() const { return FSection; }

    bool ValueExists(const std::wstring& Ident) const;
    using TIniFile::ValueExists;

    std::wstring Read(const std::wstring& Ident, const std::wstring& Default) const;
    // A text literal as the default is a string, not a bool.
    std::wstring Read(const std::wstring& Ident, const wchar_t* Default) const;
    int Read(const std::wstring& Ident, int Default) const;
    bool Read(const std::wstring& Ident, bool Default) const;
    double Read(const std::wstring& Ident, double Default) const;
    // The font group under Ident applied to Font; false, and Font unchanged, when the group's
    // name key is absent. Every other key missing takes its default on its own.
    bool Read(const std::wstring& Ident, TFont& Font) const;
    // The group without the character set; an empty record when the name key is absent.
    FontStruct Read(const std::wstring& Ident) const;

    void Write(const std::wstring& Ident, const std::wstring& Value);
    void Write(const std::wstring& Ident, const wchar_t* Value);
    void Write(const std::wstring& Ident, int Value);
    void Write(const std::wstring& Ident, bool Value);
    void Write(const std::wstring& Ident, double Value);
    // The six keys of the font group, the empty presence marker first; gathered into one write.
    void Write(const std::wstring& Ident, const TFont& Font);
    // The same without the character set.
    void Write(const std::wstring& Ident, const FontStruct& Font);

    // The date only: the time of day is lost.
    TDateTime ReadDate_(const std::wstring& Ident, TDateTime Default) const;
    void WriteDate_(const std::wstring& Ident, TDateTime Value);
    // Date and time as a float of days.
    TDateTime ReadDateEx(const std::wstring& Ident, TDateTime Default) const;
    void WriteDateEx(const std::wstring& Ident, TDateTime Value);

    // Throws EConvertError for a value that is neither a colour name nor an integer.
    TColor ReadColor(const std::wstring& Ident, TColor Default) const;
    void WriteColor(const std::wstring& Ident, TColor Value);

protected:
    const std::wstring FSection;
};
