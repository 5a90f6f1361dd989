#pragma once
// An INI file read and written by the layout and value forms of the profile functions, with what
// they lack: no character lost to the ANSI code page, and no file ever half-written.
//
// The file is read and parsed once and read again only when it changed on the disk. Every write
// reaches the disk before it returns, by an atomic replace of the whole file; between BeginUpdate
// and EndUpdate the writes are gathered and reach the disk at EndUpdate, in one replace.
#include <functional>
#include <optional>
#include <string>
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"
#include "ui/DateTime.h"

// The text of an INI file and the encoding it is in: UTF-16 or UTF-8 by its mark, UTF-8 when
// the bytes are valid UTF-8, else the ANSI code page. Throws EInOutError when it cannot be read.
TDecodedIni ReadIniText(const std::wstring& fileName);

class TIniFile {
public:
    // Touches no file.
    explicit TIniFile(std::wstring fileName);
    virtual ~TIniFile() = default;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::wstring& FileName() const { return fileName_; }

    // Reads never fail: an absent or unreadable file, section or key gives the default, and so
    // does a number or date that does not parse.
    std::wstring ReadString(const std::wstring& section, const std::wstring& ident, const std::wstring& defaultValue) const;
    // ReadString cuts a value at MaxIniValueLength, as the profile functions do; this reads it
    // whole up to MaxLongIniValueLength. A longer value is refused, never cut: the default is
    // returned and OnValueRefused told, naming the key.
    std::wstring ReadLongString(const std::wstring& section, const std::wstring& ident,
                                const std::wstring& defaultValue) const;
    // "[Program2] edtEnvironment is longer than 65536 characters: not read"; for the log.
    std::function<void(const std::wstring& text)> OnValueRefused;
    int ReadInteger(const std::wstring& section, const std::wstring& ident, int defaultValue) const;
    bool ReadBool(const std::wstring& section, const std::wstring& ident, bool defaultValue) const;
    double ReadFloat(const std::wstring& section, const std::wstring& ident, double defaultValue) const;
    TDateTime ReadDate(const std::wstring& section, const std::wstring& ident, TDateTime defaultValue) const;
    // Present with any value, an empty one included.
    bool ValueExists(const std::wstring& section, const std::wstring& ident) const;
    bool SectionExists(const std::wstring& section) const;

    // A refused write throws EIniFileException "Unable to write to " + FileName(); the file on
    // the disk then stays as it was.
    void WriteString(const std::wstring& section, const std::wstring& ident, const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& ident, int value);
    void WriteBool(const std::wstring& section, const std::wstring& ident, bool value);
    void WriteFloat(const std::wstring& section, const std::wstring& ident, double value);
    void WriteDate(const std::wstring& section, const std::wstring& ident, TDateTime value);
    // Removes the section and all its keys; an absent section leaves the file untouched.
    void EraseSection(const std::wstring& section);

    // Gathers the writes until the matching EndUpdate, which saves them at once. Nests.
    void BeginUpdate();
    void EndUpdate();

    // How often the file was read from and written to the disk, for measurements.
    int FileReads() const { return fileReads_; }
    int FileWrites() const { return fileWrites_; }

private:
    // The file's content, read again when its size or time changed since the last look.
    const TIniDocument& Document() const;
    std::optional<std::wstring> Value(const std::wstring& section, const std::wstring& ident) const;
    void Save();
    [[noreturn]] void RaiseWriteError() const;

    std::wstring fileName_;
    mutable TIniDocument document_;
    mutable TIniEncoding encoding_ = TIniEncoding::Utf8;
    // What tells one version of the file from the next without reading it.
    struct TFileStamp {
        bool Exists = false;
        unsigned long long Size = 0;
        unsigned long long WriteTime = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp StampOf(const std::wstring& fileName);
    mutable std::optional<TFileStamp> stamp_;  // of the file last read; none before the first read
    mutable bool unreadable_ = false;             // the file is there but could not be read
    mutable int fileReads_ = 0;
    int fileWrites_ = 0;
    int updateDepth_ = 0;
    bool pending_ = false;
};

// The writes of one scope gathered into one save. Commit saves them and reports a refused write;
// a scope left by an exception still saves what was gathered, and keeps quiet about a failure,
// since an exception is on its way already.
class TIniUpdateScope {
public:
    explicit TIniUpdateScope(TIniFile& file);
    ~TIniUpdateScope();
    TIniUpdateScope(const TIniUpdateScope&) = delete;
    TIniUpdateScope& operator=(const TIniUpdateScope&) = delete;

    void Commit();

private:
    TIniFile* file_;
};
