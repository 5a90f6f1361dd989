/*
 * Checks the typed store that keeps one section of an INI file: strings, numbers, booleans,
 * colours, dates and fonts. Values written through it are read back by the same or a second store,
 * and some tests also compare the raw text or bytes to fix the format on disk. A store given an
 * empty path works on the application's own file, which these tests redirect by changing the
 * global application name and restoring it at the end.
 */
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <filesystem>
#include "frame/AppState.h"
#include "ui/FormatSettings.h"
#include "settings/ZelmoIniFile.h"
#include "support/ModalRecorder.h"
#include "support/TestFiles.h"
#include "ui/Exceptions.h"
#include "ui/Font.h"

namespace fs = std::filesystem;

namespace {

class ZelmoIniFileTest : public ::testing::Test {
protected:
    TScratchFolder temp{L"vivorin-zini"};
    const std::wstring file = temp / L"store.ini";
};

TEST_F(ZelmoIniFileTest, AFontGroupHasSixKeysInOrder)
{
    TFont font;
    font.SetName(L"Tahoma");
    font.SetCharset(204);
    font.SetColor(clWindowText);
    font.SetSize(10);
    // Bold is 1 and italic is 2, which gives the 3 expected in the file.
    font.SetStyle(fsBold | fsItalic);
    TZelmoIniFile ini(L"FormMain", file);
    ini.Write(L"FormFont", font);
    EXPECT_EQ(ini.FileWrites(), 1) << "one group, one write";
    // Inside a font group the colour is a signed decimal: clWindowText is $FF000008, that is
    // -16777216 + 8. WriteColor, by contrast, stores a name or hexadecimal digits.
    EXPECT_EQ(ReadBytes(file),
              "[FormMain]\r\nFormFont=\r\nFormFontName=Tahoma\r\nFormFontCharSet=204\r\nFormFontColor=-16777208\r\n"
              "FormFontSize=10\r\nFormFontStyle=3\r\n");

    TFont back;
    ASSERT_TRUE(ini.Read(L"FormFont", back));
    EXPECT_EQ(back.Name(), L"Tahoma");
    EXPECT_EQ(back.Charset(), 204);
    EXPECT_EQ(back.Color(), clWindowText);
    EXPECT_EQ(back.Size(), 10);
    EXPECT_EQ(back.Style(), fsBold | fsItalic);

    // This record has no character set, so its group has one key fewer than that of a font object.
    const FontStruct record{L"Courier", 12, fsUnderline, clRed};
    TZelmoIniFile(L"Rec", file).Write(L"F", record);
    EXPECT_FALSE(TZelmoIniFile(L"Rec", file).ValueExists(L"FCharSet"));
    const FontStruct read = TZelmoIniFile(L"Rec", file).Read(L"F");
    EXPECT_EQ(read.Name, L"Courier");
    EXPECT_EQ(read.Size, 12);
    EXPECT_EQ(read.Style, fsUnderline);
    EXPECT_EQ(read.Color, clRed);
}

TEST_F(ZelmoIniFileTest, PartialFontGroups)
{
    TFont font;
    font.SetName(L"Tahoma");
    font.SetSize(14);
    font.SetStyle(fsBold);
    font.SetColor(clRed);
    font.SetCharset(204);

    WriteBytes(file, "[S]\r\nFormFont=\r\n");
    EXPECT_FALSE(TZelmoIniFile(L"S", file).Read(L"FormFont", font)) << "the marker alone is no font";
    EXPECT_EQ(font.Name(), L"Tahoma");
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(TZelmoIniFile(L"S", file).Read(L"FormFont").Name, L"") << "a defined empty record";

    WriteBytes(file, "[S]\r\nFormFontName=Verdana\r\n");
    // A name alone makes a group valid. The keys it lacks then overwrite the font with defaults
    // instead of keeping 14, bold, red and 204.
    EXPECT_TRUE(TZelmoIniFile(L"S", file).Read(L"FormFont", font));
    EXPECT_EQ(font.Name(), L"Verdana");
    EXPECT_EQ(font.Charset(), 0);
    EXPECT_EQ(font.Color(), clBlack);
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Style(), 0u);
}

TEST_F(ZelmoIniFileTest, TypedValuesRoundTrip)
{
    TZelmoIniFile ini(L"S", file);
    ini.Write(L"Str", L"text");
    ini.Write(L"Int", -5);
    ini.Write(L"Bool", true);
    ini.Write(L"Float", 2.5);
    ini.WriteColor(L"Red", clRed);
    ini.WriteColor(L"Odd", 0x00030201);
    EXPECT_EQ(ini.Read(L"Str", L"d"), L"text");
    // Left to overload resolution without a string literal form, C++ would prefer bool here, since
    // a pointer converts to bool without a class constructor.
    EXPECT_EQ(ini.Read(L"Missing", L"d"), L"d") << "a text literal default is a string default";
    EXPECT_EQ(ini.Read(L"Int", 0), -5);
    EXPECT_TRUE(ini.Read(L"Bool", false));
    EXPECT_EQ(ini.Read(L"Float", 0.0), 2.5);
    EXPECT_EQ(ini.ReadColor(L"Red", clBlack), clRed);
    EXPECT_EQ(ini.ReadColor(L"Odd", clBlack), 0x00030201);
    EXPECT_EQ(ini.ReadColor(L"Missing", clBlue), clBlue);
    EXPECT_EQ(ini.Read(L"Bool", L""), L"1");
    EXPECT_EQ(ini.Read(L"Red", L""), L"clRed");
    EXPECT_EQ(ini.Read(L"Odd", L""), L"$00030201");
    ini.Write(L"Empty", L"");
    // An empty value counts as present, so the default is not used and the conversion fails,
    // whereas the missing colour above gives its default.
    EXPECT_THROW(ini.ReadColor(L"Empty", clBlack), EConvertError);
}

TEST_F(ZelmoIniFileTest, DatesWithAndWithoutTheTimeOfDay)
{
    const TFormatSettingsScope german({L',', L"dd.MM.yyyy"});
    const TDateTime when = EncodeDateTime(2024, 12, 14, 15, 30, 0, 0);
    TZelmoIniFile ini(L"S", file);
    ini.WriteDate_(L"Date", when);
    ini.WriteDateEx(L"DateTime", when);
    EXPECT_EQ(ini.Read(L"Date", L""), L"14.12.2024");
    // Day 45640 plus 15.5 / 24 of a day. Ten decimals survive, an error far below the 1e-9 days
    // allowed when it is read back.
    EXPECT_EQ(ini.Read(L"DateTime", L""), L"45640,6458333333");
    EXPECT_EQ(ini.ReadDate_(L"Date", 0), EncodeDateTime(2024, 12, 14, 0, 0, 0, 0));
    EXPECT_NEAR(ini.ReadDateEx(L"DateTime", 0), when, 1e-9);
    EXPECT_EQ(ini.ReadDate_(L"Missing", 1.5), 1.5);

    // The comma form under a full-stop locale does not parse: the default.
    ini.Write(L"F", 2.5);
    const TFormatSettingsScope english({L'.', L"M/d/yyyy"});
    // A second store reads the text 2,5 while the full stop is in force, so it falls back to 9.
    EXPECT_EQ(TZelmoIniFile(L"S", file).Read(L"F", 9.0), 9.0);
}

TEST_F(ZelmoIniFileTest, WithoutAForcedPathTheApplicationFileIsUsedAndItsFolderMade)
{
    const std::wstring previousName = AppName;
    AppName = L"Vivorin Ini Test " + std::to_wstring(::GetCurrentProcessId());
    const fs::path folder = fs::path(AppDataFolder(false));
    fs::remove_all(folder);
    {
        // Constructing the store makes the folder but no file; the file appears with the first
        // write.
        TZelmoIniFile ini(L"S", L"");
        EXPECT_EQ(ini.FileName(), folder.wstring() + AppName + L".ini");
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_THROW(TZelmoIniFile::AsString(), EInOutError) << "no file yet";
        ini.Write(L"Name", L"\u0416");
        EXPECT_EQ(TZelmoIniFile::AsString(), L"[S]\r\nName=\u0416\r\n");
    }
    fs::remove_all(folder);
    AppName = previousName;
}

TEST_F(ZelmoIniFileTest, AFolderThatCannotBeMadeIsReportedAndTheStoreLives)
{
    // Has to exist before the store, because the box is raised inside the constructor.
    TModalRecorder recorder;
    TZelmoIniFile ini(L"S", L"bare.ini");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text.find(L"Cannot create folder: bare.ini\r\n"), 0u);
    EXPECT_EQ(recorder.Boxes[0].Caption, L"Error in TZelmoIniFile.Create");
    // The constructor reported the failure without throwing, so the object is usable and gives
    // defaults.
    EXPECT_EQ(ini.Read(L"x", 3), 3);
}

}  // namespace
