/*
 * Checks reading, writing, testing and deleting files on real files in a scratch folder that each
 * test gets anew. WriteBytes and ReadBytes go around the code under test, so the exact bytes on
 * disk can be prepared and compared, including the UTF-8 mark. Failures surface in three ways:
 * StringToFile and the readers throw, FileExistsMsg shows an error box that a TModalRecorder
 * catches, and ShellDelete returns false.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include "support/TestFiles.h"
#include "io/Files.h"
#include "support/ModalRecorder.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

namespace {

// The UTF-8 byte order mark. StringToFile writes it at the start of a file, and StringFromFile
// uses it to tell UTF-8 from ANSI text.
const std::string Bom = "\xEF\xBB\xBF";

class FilesTest : public ::testing::Test {
protected:
    // The title becomes the first half of the error box captions, as in "File Tester - Error".
    void SetUp() override { Application->SetTitle(L"File Tester"); }
    TScratchFolder temp{L"vivorin-io"};
};

TEST_F(FilesTest, StringToFileWritesMarkOnlyIntoNewFiles)
{
    const std::wstring file = temp / L"new\\sub\\log.txt";  // the folders are created too
    // The third argument starts the file anew instead of appending; the fourth asks for the mark,
    // which is written only when the file is new or started anew.
    StringToFile(file, L"abc", false, true);
    EXPECT_EQ(ReadBytes(file), Bom + "abc");
    StringToFile(file, L"d", false, true);
    EXPECT_EQ(ReadBytes(file), Bom + "abcd") << "appended, no second mark";
    StringToFile(file, L"xy", true, false);
    EXPECT_EQ(ReadBytes(file), "xy") << "started anew";
    StringToFile(file, L"z", true, true);
    EXPECT_EQ(ReadBytes(file), Bom + "z");
}

TEST_F(FilesTest, StringToFileWithEmptyText)
{
    const std::wstring file = temp / L"empty.txt";
    // Empty text still creates the file.
    StringToFile(file, L"", false, false);
    EXPECT_TRUE(IsFile(file));
    EXPECT_EQ(ReadBytes(file), "");

    WriteBytes(file, "keep me");
    // Appending nothing to an existing file must not add the mark either, although it is asked
    // for.
    StringToFile(file, L"", false, true);
    EXPECT_EQ(ReadBytes(file), "keep me");

    const std::wstring marked = temp / L"marked.txt";
    // A new file gets its mark even without any text, so it is three bytes long.
    StringToFile(marked, L"", false, true);
    EXPECT_EQ(ReadBytes(marked), Bom);
}

TEST_F(FilesTest, StringToFileEncodesUtf8)
{
    const std::wstring file = temp / L"utf8.txt";
    // e-acute, euro sign, a character outside the BMP, and a lone surrogate UTF-8 cannot hold
    StringToFile(file, L"\u00E9\u20AC\U0001F600" + std::wstring(1, L'\xD800') + L"\r\n", true, false);
    // The four characters take 2, 3, 4 and 3 bytes. The lone surrogate turns into EF BF BD, the
    // replacement character U+FFFD, and the line break is written unchanged.
    EXPECT_EQ(ReadBytes(file), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\r\n");
}

TEST_F(FilesTest, StringToFileFailures)
{
    // A name without a folder part is refused before anything is created, so no stray file lands
    // in the current folder.
    EXPECT_THROW(StringToFile(L"bare-name.txt", L"x", true, false), EAssertionFailed);
    EXPECT_FALSE(IsFile(L"bare-name.txt"));

    // A folder of that name cannot be opened as a file.
    const std::wstring folder = temp / L"folder";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_THROW(StringToFile(folder, L"x", true, false), EFCreateError);
    EXPECT_THROW(StringToFile(folder, L"x", false, false), EFCreateError);

    // A file held open by someone who shares nothing: refused, and its content survives.
    const std::wstring locked = temp / L"locked.txt";
    WriteBytes(locked, "precious");
    {
        // Share mode 0 refuses every other open while holder lives. The enclosing braces close it
        // before ReadBytes needs the file below.
        const UniqueFileHandle holder(
            ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        // Caught by hand rather than with EXPECT_THROW, because the error code and the path in the
        // message are checked too.
        try {
            StringToFile(locked, L"x", true, false);
            ADD_FAILURE() << "no exception";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Code(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
            EXPECT_NE(e.Message().find(locked), std::wstring::npos);
        }
    }
    EXPECT_EQ(ReadBytes(locked), "precious");
}

// One row of the decoding table. Name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct TDecodeCase {
    const char* Name;
    // Holds raw file content, NUL bytes included, so rows containing a NUL are built with an
    // explicit length.
    std::string Bytes;
    TTextEncoding Encoding;
    std::wstring Expected;
};

class StringFromFileTest : public FilesTest, public ::testing::WithParamInterface<TDecodeCase> {};

TEST_P(StringFromFileTest, Decodes)
{
    const std::wstring file = temp / L"in.txt";
    WriteBytes(file, GetParam().Bytes);
    EXPECT_EQ(StringFromFile(file, GetParam().Encoding), GetParam().Expected);
}

using enum TTextEncoding;
// Detect picks the encoding from the mark and falls back to ANSI; a given encoding still skips its
// own mark. In Utf16Surrogates the bytes 3D D8 00 DE read as D83D DE00, which is U+1F600. OddUtf16
// has one byte left after the "a", and that byte becomes U+FFFD. Literals such as "\xFF\xFE"
// "a\0b" are split because a hex escape would otherwise swallow the following letter as another
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringFromFileTest,
    ::testing::Values(
        TDecodeCase{"Utf8Bom", Bom + "\xC3\xA9\r\nx", Detect, L"\u00E9\r\nx"},
        TDecodeCase{"Utf16LEBom", std::string("\xFF\xFE\xE9\0\xAC\x20", 6), Detect, L"\u00E9\u20AC"},
        TDecodeCase{"Utf16BEBom", std::string("\xFE\xFF\0\xE9\x20\xAC", 6), Detect, L"\u00E9\u20AC"},
        TDecodeCase{"Utf16Surrogates", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), Detect, L"\U0001F600"},
        TDecodeCase{"AsciiNoBom", "plain text", Detect, L"plain text"},
        TDecodeCase{"Empty", "", Detect, L""},
        TDecodeCase{"OnlyBom", Bom, Detect, L""},
        TDecodeCase{"OddUtf16", std::string("\xFF\xFE" "a\0b", 5), Detect, L"a\uFFFD"},
        TDecodeCase{"GivenUtf8SkipsItsBom", Bom + "\xC3\xA9", Utf8, L"\u00E9"},
        TDecodeCase{"GivenUtf8WithoutBom", "\xC3\xA9", Utf8, L"\u00E9"},
        TDecodeCase{"GivenUtf16LEWithoutBom", std::string("a\0b\0", 4), Utf16LE, L"ab"},
        TDecodeCase{"GivenUtf16BEWithBom", std::string("\xFE\xFF\0a", 4), Utf16BE, L"a"},
        TDecodeCase{"InvalidUtf8", Bom + "a\xFF" "b", Detect, L"a\uFFFDb"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilesTest, StringFromFileWithoutMarkUsesAnsiCodePage)
{
    const std::wstring file = temp / L"ansi.txt";
    WriteBytes(file, "caf\xC3\xA9");  // UTF-8 bytes, but without the mark they are ANSI
    const std::wstring text = StringFromFile(file);
    // Code page 1252 maps each byte to one character, C3 to U+00C3 and A9 to U+00A9. Elsewhere the
    // test only rules out that the bytes were read as UTF-8.
    if (::GetACP() == 1252)
        EXPECT_EQ(text, L"caf\u00C3\u00A9");
    else
        EXPECT_NE(text, L"caf\u00E9");
}

TEST_F(FilesTest, StringRoundTrip)
{
    const std::wstring file = temp / L"round.txt";
    const std::wstring text = L"line 1\r\n\u00E4\u00F6\u00FC \u20AC \U0001F600\tend";
    // Written with the mark: without it the text would be read back in the ANSI code page.
    StringToFile(file, text, true, true);
    EXPECT_EQ(StringFromFile(file), text);
}

TEST_F(FilesTest, StringFromFileFailures)
{
    // A missing file, a missing folder on the way, and a folder in place of a file.
    for (const std::wstring& path : {temp / L"missing.txt", temp / L"missing\\x.txt", temp.Path()}) {
        EXPECT_THROW(StringFromFile(path), EInOutError) << path;
        EXPECT_THROW(StringFromFileList(path), EInOutError) << path;
    }
}

TEST_F(FilesTest, StringFromFileListSplitsLines)
{
    struct TCase {
        std::string Bytes;
        std::vector<std::wstring> Lines;
    };
    // CR LF, a lone CR and a lone LF each end one line, so "a\n\rb" holds two breaks with an empty
    // line between them. A break at the very end adds no further line: "\n\n" gives two empty
    // lines, not three, and an empty file gives none.
    const TCase cases[] = {
        {"", {}},
        {"a", {L"a"}},
        {"a\r\nb", {L"a", L"b"}},
        {"a\rb\nc", {L"a", L"b", L"c"}},
        {"a\r\n", {L"a"}},
        {"a\r\n\r\nb\r\n", {L"a", L"", L"b"}},
        {"\r\n", {L""}},
        {"a\n\rb", {L"a", L"", L"b"}},
        {"\n\n", {L"", L""}},
    };
    const std::wstring file = temp / L"lines.txt";
    for (const TCase& c : cases) {
        // The mark makes the decoding independent of the machine's code page, and it must not show
        // up in the first line.
        WriteBytes(file, Bom + c.Bytes);
        EXPECT_EQ(StringFromFileList(file), c.Lines) << c.Bytes;
    }
}

TEST_F(FilesTest, FileExistsMsg)
{
    const std::wstring file = temp / L"here.txt";
    WriteBytes(file, "x");
    struct TCase {
        std::wstring Name;
        bool Exists;
        std::wstring Text;
    };
    const TCase cases[] = {
        {file, true, L""},
        {L"", false, L"No file specified!"},
        {temp / L"gone.txt", false, L"File does not exist!\r\n" + (temp / L"gone.txt")},
        {temp.Path(), false, L"File does not exist!\r\n" + temp.Path()},  // a folder is no file
    };
    for (const TCase& c : cases) {
        // A new recorder for each row, so the count of boxes starts at zero.
        TModalRecorder recorder;
        EXPECT_EQ(FileExistsMsg(c.Name), c.Exists) << c.Name;
        if (c.Exists) {
            EXPECT_TRUE(recorder.Boxes.empty());
            // An existing file shows no box, so there is no Boxes[0] to look at.
            continue;
        }
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Text, c.Text);
        EXPECT_EQ(recorder.Boxes[0].Caption, L"File Tester - Error");
        EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(FilesTest, ShellDeleteRemovesFilesAndFolders)
{
    const std::wstring file = temp / L"a.txt";
    WriteBytes(file, "x");
    // The second argument asks for the recycle bin and the last one for silence.
    EXPECT_TRUE(ShellDelete(file, false, false, true));
    EXPECT_FALSE(IsFile(file));

    const std::wstring folder = temp / L"full";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // The folder is not empty, so this also shows that its content goes with it.
    WriteBytes(folder + L"\\inner.txt", "x");
    EXPECT_TRUE(ShellDelete(folder, false, false, true));
    EXPECT_FALSE(IsFolder(folder));

    // Not silent, not confirmed: deleted without asking.
    const std::wstring other = temp / L"b.txt";
    WriteBytes(other, "x");
    EXPECT_TRUE(ShellDelete(other, false, false, false));
    EXPECT_FALSE(IsFile(other));

    // Wine deletes the item; Windows moves it to the recycle bin of the temporary folder's drive.
    const std::wstring recycled = temp / L"recycled.txt";
    WriteBytes(recycled, "x");
    EXPECT_TRUE(ShellDelete(recycled, true, false, false));
    EXPECT_FALSE(IsFile(recycled));

    // Silent: a missing item fails without an error window (which would block this test).
    EXPECT_FALSE(ShellDelete(temp / L"missing.txt", false, false, true));
}

TEST_F(FilesTest, ShellDeleteTakesExactlyOneItem)
{
    // Both files must outlive all four refused calls below; "*.txt" would match both and
    // "first.tx?" the first.
    const std::wstring first = temp / L"first.txt";
    const std::wstring second = temp / L"second.txt";
    WriteBytes(first, "x");
    WriteBytes(second, "x");
    // A NUL inside the path would make a list of two items for the shell; a wildcard a pattern.
    EXPECT_FALSE(ShellDelete(first + std::wstring(1, L'\0') + second, false, false, true));
    EXPECT_FALSE(ShellDelete(temp / L"*.txt", false, false, true));
    EXPECT_FALSE(ShellDelete(temp / L"first.tx?", false, false, true));
    EXPECT_FALSE(ShellDelete(L"", false, false, true));
    EXPECT_TRUE(IsFile(first));
    EXPECT_TRUE(IsFile(second));
}

}  // namespace
