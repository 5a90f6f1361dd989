/*
 * Runs the open, save, colour and font dialogs without a user and checks what goes into each and
 * what comes back. A test makes a recorder first, puts the user's answers in it, calls Execute and
 * then reads the recorded entry for that call. An answer that is set counts as OK, and one that is
 * reset counts as Cancel. Each dialog is run more than once or cancelled after a success, so state
 * kept between calls is checked too.
 */
#include <windows.h>
#include <string>
#include "UiFixture.h"
#include "support/ModalRecorder.h"
#include "ui/ColorDialog.h"
#include "ui/FontDialog.h"
#include "ui/OpenDialog.h"
#include "ui/SaveDialog.h"

using namespace std::string_literals;

namespace {
using Dialogs = ShownForm;

// One row of the table: the options set on the dialog and the complete flag word they must
// produce. The flags are compared for equality, so an extra bit fails as well as a missing one.
struct FileDialogCase {
    const char* name;
    bool save;
    TOpenOptions options;
    DWORD flagsExpected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileDialogCase; otherwise a failure prints the raw bytes of the row.
void PrintTo(const FileDialogCase& c, std::ostream* os) { *os << c.name; }

class FileDialog : public ShownForm, public ::testing::WithParamInterface<FileDialogCase> {
protected:
    TOpenDialog* Make()
    {
        // Both branches convert to TOpenDialog*, so one test body drives both kinds and the
        // recorded Save flag tells them apart.
        return GetParam().save ? new TSaveDialog(form.get()) : new TOpenDialog(form.get());
    }
};

TEST_P(FileDialog, PassesItsSettingsAndTakesTheChoice)
{
    TModalRecorder recorder;
    TOpenDialog* dialog = Make();
    dialog->SetInitialDir(L"C:\\users\\root\\Documents");
    dialog->SetFileName(L"start.txt");
    dialog->Filter = L"Text files (*.txt)|*.txt|All (*.*)|*.*";
    // Counted from 1, so this is the "All" pair. The answer below is 1, which proves that the
    // user's pick is written back.
    dialog->FilterIndex = 2;
    dialog->Title = L"Pick one";
    dialog->DefaultExt = L".txt";
    dialog->Options = GetParam().options;

    recorder.FileAnswer = L"C:\\data\\chosen.log";
    recorder.FilterIndexAnswer = 1;
    ASSERT_TRUE(dialog->Execute());

    ASSERT_EQ(recorder.FileDialogs.size(), 1u);
    // Refers into the list that the next Execute adds to, so read it only before that call.
    const TRecordedFileDialog& seen = recorder.FileDialogs[0];
    EXPECT_EQ(seen.Save, GetParam().save);
    EXPECT_EQ(seen.Owner, form->Handle());
    EXPECT_EQ(seen.InitialDir, L"C:\\users\\root\\Documents");
    EXPECT_EQ(seen.FileName, L"start.txt");
    // Each bar becomes a NUL and a further NUL ends the list. The s suffix keeps the whole length;
    // a plain literal would be compared only up to its first NUL.
    EXPECT_EQ(seen.Filter, L"Text files (*.txt)\0*.txt\0All (*.*)\0*.*\0\0"s);
    EXPECT_EQ(seen.FilterIndex, 2u);
    EXPECT_EQ(seen.Title, L"Pick one");
    EXPECT_EQ(seen.DefaultExt, L"txt");  // Windows wants it without the dot
    EXPECT_EQ(seen.Flags, GetParam().flagsExpected);
    EXPECT_GE(seen.BufferLength, 32768u);

    EXPECT_EQ(dialog->FileName(), L"C:\\data\\chosen.log");
    EXPECT_EQ(dialog->Files(), std::vector<std::wstring>{L"C:\\data\\chosen.log"});
    EXPECT_EQ(dialog->FilterIndex, 1);

    // Cancel keeps the last choice.
    recorder.FileAnswer.reset();
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), L"C:\\data\\chosen.log");
    // Even the cancelled call was started with the earlier choice, no longer with start.txt.
    EXPECT_EQ(recorder.FileDialogs.back().FileName, L"C:\\data\\chosen.log");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileDialog,
    ::testing::Values(
        FileDialogCase{"OpenDefaults", false, ofHideReadOnly | ofEnableSizing,
                       OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING},
        FileDialogCase{"OpenExistingOnly", false, ofFileMustExist | ofPathMustExist | ofNoChangeDir,
                       OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR},
        FileDialogCase{"SaveWithOverwritePrompt", true, ofOverwritePrompt | ofHideReadOnly,
                       OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, OpenDialogTakesSeveralFilesAndLongPaths)
{
    TModalRecorder recorder;
    auto* dialog = new TOpenDialog(form.get());
    dialog->Options = ofAllowMultiSelect;

    // With several files the answer is the folder, then each bare name, separated by NULs. Files()
    // joins them, so C:\data and a.txt give C:\data\a.txt, and FileName() is the first. A name
    // beginning with a digit from 0 to 7 would be swallowed by the \0 escape here.
    recorder.FileAnswer = L"C:\\data\0a.txt\0b.txt\0"s;
    ASSERT_TRUE(dialog->Execute());
    EXPECT_TRUE(recorder.FileDialogs[0].Flags & OFN_ALLOWMULTISELECT);
    EXPECT_EQ(dialog->Files(), (std::vector<std::wstring>{L"C:\\data\\a.txt", L"C:\\data\\b.txt"}));
    EXPECT_EQ(dialog->FileName(), L"C:\\data\\a.txt");

    // A path far beyond MAX_PATH comes back whole, and is handed in whole the next time.
    const std::wstring longPath = L"\\\\?\\C:\\" + std::wstring(2000, L'x') + L"\\file.txt";
    // 2016 characters with no NUL inside, so although multiple selection is still on it must be
    // taken as one full path.
    recorder.FileAnswer = longPath;
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), longPath);
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(recorder.FileDialogs.back().FileName, longPath);
}

TEST_F(Dialogs, ColorDialogStartsWithItsColourAndKeepsCustomColours)
{
    TModalRecorder recorder;
    auto* dialog = new TColorDialog(form.get());
    EXPECT_EQ(dialog->Color(), clBlack);
    dialog->SetColor(clPurple);

    recorder.ColorAnswer = RGB(10, 20, 30);
    recorder.CustomColorsAnswer = {RGB(1, 2, 3)};
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(recorder.ColorDialogs[0].Color, static_cast<COLORREF>(clPurple));
    EXPECT_TRUE(recorder.ColorDialogs[0].Flags & CC_RGBINIT);
    EXPECT_EQ(dialog->Color(), static_cast<TColor>(RGB(10, 20, 30)));

    // A system colour starts the dialog as its RGB value.
    dialog->SetColor(clBtnFace);
    recorder.ColorAnswer.reset();
    // Emptied so that the custom colour found in the second call can only be the one the dialog
    // kept.
    recorder.CustomColorsAnswer.clear();
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(recorder.ColorDialogs[1].Color, ::GetSysColor(COLOR_BTNFACE));
    // Only the value handed to Windows is resolved to RGB; the property keeps the system colour
    // itself after Cancel.
    EXPECT_EQ(dialog->Color(), clBtnFace);
    // The custom colour the user made the first time is offered again.
    EXPECT_EQ(recorder.ColorDialogs[1].CustomColors[0], RGB(1, 2, 3));
    EXPECT_EQ(dialog->CustomColors()[0], RGB(1, 2, 3));
}

TEST_F(Dialogs, FontDialogRoundTripsTheFontThroughALogFont)
{
    TModalRecorder recorder;
    auto* dialog = new TFontDialog(form.get());
    dialog->Font().SetName(L"Tahoma");
    dialog->Font().SetSize(10);
    dialog->Font().SetStyle(fsBold | fsItalic);
    dialog->Font().SetColor(clRed);
    dialog->Font().SetCharset(ANSI_CHARSET);

    LOGFONTW answer{};
    // A negative lfHeight is the character height without internal leading. At 96 dpi, 14 points
    // is 18.67, rounded to -19, and 19 * 72 / 96 = 14.25 reads back as 14.
    answer.lfHeight = -::MulDiv(14, ScreenPixelsPerInch(), 72);
    answer.lfWeight = FW_NORMAL;
    answer.lfUnderline = TRUE;
    answer.lfCharSet = GREEK_CHARSET;
    lstrcpynW(answer.lfFaceName, L"Courier New", LF_FACESIZE);
    recorder.FontAnswer = answer;
    // LOGFONT has no colour field, so the colour travels beside it in both directions.
    recorder.FontColorAnswer = RGB(0, 0, 128);
    ASSERT_TRUE(dialog->Execute());

    const TRecordedFontDialog& seen = recorder.FontDialogs[0];
    EXPECT_STREQ(seen.Font.lfFaceName, L"Tahoma");
    EXPECT_EQ(seen.Font.lfHeight, -::MulDiv(10, ScreenPixelsPerInch(), 72));
    EXPECT_EQ(seen.Font.lfWeight, FW_BOLD);
    EXPECT_TRUE(seen.Font.lfItalic);
    EXPECT_FALSE(seen.Font.lfUnderline);
    EXPECT_EQ(seen.Font.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(seen.Color, static_cast<COLORREF>(clRed));
    // Without this flag Windows ignores the LOGFONT as a starting choice; CF_EFFECTS is what
    // offers underline, strikeout and colour.
    EXPECT_TRUE(seen.Flags & CF_INITTOLOGFONTSTRUCT);
    EXPECT_TRUE(seen.Flags & CF_EFFECTS);

    // A reference to the dialog's own font, so the check after Cancel reads its current state, not
    // a copy.
    const TFont& font = dialog->Font();
    EXPECT_EQ(font.Name(), L"Courier New");
    EXPECT_EQ(font.Size(), 14);
    // Equality shows that the earlier bold and italic were replaced, not merged with the
    // underline.
    EXPECT_EQ(font.Style(), static_cast<TFontStyles>(fsUnderline));
    EXPECT_EQ(font.Color(), static_cast<TColor>(RGB(0, 0, 128)));
    EXPECT_EQ(font.Charset(), GREEK_CHARSET);

    // Cancel leaves the font alone.
    recorder.FontAnswer.reset();
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(font.Name(), L"Courier New");
}
}  // namespace
