/*
 * Gives typed access to an INI file through a cached document. Reads go through Document, which
 * reloads the file when its stamp differs from the remembered one, and fall back to the caller's
 * default. Writes refresh the document the same way, change it in memory and mark it pending; Save
 * then encodes it and replaces the file, at once or when the outermost update ends. While a write
 * is pending, the memory copy is used and the disk is not looked at. TIniUpdateScope ties
 * BeginUpdate and EndUpdate to a block.
 */
#include "settings/IniFile.h"
#include <windows.h>
#include <utility>
#include "io/Files.h"
#include "settings/IniValues.h"
#include "ui/Exceptions.h"
#include "ui/FormatSettings.h"
#include "ui/Unicode.h"

TDecodedIni ReadIniText(const std::wstring& fileName)
{
    const std::string bytes = ReadFileBytes(fileName);
    if (auto decoded = DecodeUnicodeIni(bytes)) return std::move(*decoded);
    // Not UTF-8: a file of an earlier version, in the ANSI code page.
    return {Utf16FromCodePage(CP_ACP, bytes), TIniEncoding::Ansi};
}

TIniFile::TFileStamp TIniFile::StampOf(const std::wstring& fileName)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A failed query gives the default stamp with Exists false, so an absent file compares equal
    // from one look to the next and is not tried again until it appears.
    if (!::GetFileAttributesExW(fileName.c_str(), GetFileExInfoStandard, &data)) return {};
    return {true, (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime};
}

TIniFile::TIniFile(std::wstring fileName) : fileName_(std::move(fileName)) {}

const TIniDocument& TIniFile::Document() const
{
    // Gathered writes are not on the disk yet: the document in memory is the newer one.
    if (pending_) return document_;
    // Taken before the file is read: if the file changes during the read, the next stamp differs
    // and it is read again.
    const TFileStamp stamp = StampOf(fileName_);
    if (stamp_ && *stamp_ == stamp) return document_;

    document_ = TIniDocument();
    encoding_ = TIniEncoding::Utf8;  // a new file is UTF-8 without a mark
    unreadable_ = false;
    stamp_ = stamp;
    if (!stamp.Exists) return document_;
    try {
        const TDecodedIni file = ReadIniText(fileName_);
        ++fileReads_;
        document_ = TIniDocument(file.Text);
        encoding_ = file.Encoding;
    } catch (const Exception&) {
        // Reads give their defaults; a write must not replace a file it could not read.
        unreadable_ = true;
        // With no stamp kept, the next access tries the file again.
        stamp_.reset();
    }
    return document_;
}

std::optional<std::wstring> TIniFile::Value(const std::wstring& section, const std::wstring& ident) const
{
    return Document().Value(section, ident);
}

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& ident,
                                  const std::wstring& defaultValue) const
{
    // The default is cut to the same length as a stored value, so the limit holds for both.
    return Value(section, ident).value_or(defaultValue.substr(0, MaxIniValueLength));
}

std::wstring TIniFile::ReadLongString(const std::wstring& section, const std::wstring& ident,
                                      const std::wstring& defaultValue) const
{
    std::optional<std::wstring> value = Document().WholeValue(section, ident);
    if (!value) return defaultValue;
    if (value->size() > MaxLongIniValueLength) {
        // Calling an empty std::function would throw, and a read must not fail.
        if (OnValueRefused)
            OnValueRefused(L"[" + section + L"] " + ident + L" is longer than " + std::to_wstring(MaxLongIniValueLength) +
                           L" characters: not read");
        return defaultValue;
    }
    return std::move(*value);
}

int TIniFile::ReadInteger(const std::wstring& section, const std::wstring& ident, int defaultValue) const
{
    const auto text = Value(section, ident);
    // An absent key and a text that is no integer end in the same default.
    return text ? ParseIniInteger(*text).value_or(defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(const std::wstring& section, const std::wstring& ident, bool defaultValue) const
{
    // Every number but 0 is true, so "2" and "-1" are too; a word such as "yes" is no integer and
    // gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::wstring& section, const std::wstring& ident, double defaultValue) const
{
    const auto text = Value(section, ident);
    // The decimal separator comes from the current settings, as in WriteFloat, so both sides must
    // run with the same one.
    return text ? ParseIniFloat(*text, FormatSettings()).value_or(defaultValue) : defaultValue;
}

TDateTime TIniFile::ReadDate(const std::wstring& section, const std::wstring& ident, TDateTime defaultValue) const
{
    const auto text = Value(section, ident);
    return text ? ParseIniDate(*text, FormatSettings()).value_or(defaultValue) : defaultValue;
}

bool TIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) const
{
    return Value(section, ident).has_value();
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& ident, const std::wstring& value)
{
    // Called for its effect: it brings document_, encoding_ and unreadable_ up to date. Without it
    // the change would go into an old copy, and saving would undo what others wrote to the file.
    Document();
    if (unreadable_) RaiseWriteError();
    document_.SetValue(section, ident, value);
    pending_ = true;
    if (updateDepth_ == 0) Save();
}

void TIniFile::EraseSection(const std::wstring& section)
{
    Document();
    if (unreadable_) RaiseWriteError();
    // Leaves before pending_ is set, so nothing is saved.
    if (!document_.SectionExists(section)) return;
    document_.EraseSection(section);
    pending_ = true;
    if (updateDepth_ == 0) Save();
}

bool TIniFile::SectionExists(const std::wstring& section) const
{
    return Document().SectionExists(section);
}

void TIniFile::WriteInteger(const std::wstring& section, const std::wstring& ident, int value)
{
    WriteString(section, ident, IntegerToIniText(value));
}

void TIniFile::WriteBool(const std::wstring& section, const std::wstring& ident, bool value)
{
    WriteString(section, ident, BoolToIniText(value));
}

void TIniFile::WriteFloat(const std::wstring& section, const std::wstring& ident, double value)
{
    WriteString(section, ident, FloatToIniText(value, FormatSettings()));
}

void TIniFile::WriteDate(const std::wstring& section, const std::wstring& ident, TDateTime value)
{
    WriteString(section, ident, DateToIniText(value, FormatSettings()));
}

void TIniFile::BeginUpdate()
{
    ++updateDepth_;
}

void TIniFile::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored; the depth must not fall below 0, or later
    // writes would not be saved at once.
    if (updateDepth_ == 0) return;
    // The depth is lowered before Save, which may throw, so the update is closed even when the
    // save fails. With two nested updates only the second EndUpdate saves.
    if (--updateDepth_ == 0 && pending_) Save();
}

void TIniFile::Save()
{
    const std::wstring text = document_.Text();
    std::string bytes;
    if (encoding_ == TIniEncoding::Ansi) {
        if (auto ansi = CodePageFromUtf16(CP_ACP, text))
            bytes = std::move(*ansi);
        else
            encoding_ = TIniEncoding::Utf8;  // the code page cannot hold the text: no character is lost
    }
    // Also reached after the ANSI attempt failed, as encoding_ is Utf8 by then.
    if (encoding_ != TIniEncoding::Ansi) bytes = EncodeUnicodeIni(text, encoding_);

    // Whatever happens, what is on the disk decides what the next read sees.
    pending_ = false;
    // If the replace fails, the next access reloads the file and the unsaved changes are gone from
    // memory too.
    stamp_.reset();
    try {
        ReplaceFileAtomically(fileName_, bytes);
    } catch (const EInOutError&) {
        RaiseWriteError();
    }
    ++fileWrites_;
    // The stamp of our own write, so the next read does not parse the file again.
    stamp_ = StampOf(fileName_);
}

void TIniFile::RaiseWriteError() const
{
    throw EIniFileException(L"Unable to write to " + fileName_);
}

TIniUpdateScope::TIniUpdateScope(TIniFile& file) : file_(&file)
{
    file_->BeginUpdate();
}

TIniUpdateScope::~TIniUpdateScope()
{
    if (!file_) return;
    // Destructors are noexcept by default: an exception leaving this one would end the program.
    try {
        file_->EndUpdate();
    } catch (const Exception&) {
    }
}

void TIniUpdateScope::Commit()
{
    // Cleared before EndUpdate, so that if it throws, the destructor does not end the update a
    // second time. A second Commit does nothing.
    TIniFile* file = std::exchange(file_, nullptr);
    if (file) file->EndUpdate();
}
