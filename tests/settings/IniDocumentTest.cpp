/*
 * Checks how an INI text held in memory is read and edited, without a file. Each test builds a
 * document from a literal, changes or reads it, and compares values or the whole resulting text,
 * so that an edit is also seen to leave comments, unknown lines and blank lines alone. Names of
 * sections and keys match in either case throughout.
 */
#include <gtest/gtest.h>
#include "settings/IniDocument.h"

namespace {

TEST(IniDocumentTest, NewKeysAndSectionsAreAppendedAndOldOnesReplacedInPlace)
{
    TIniDocument ini(L"; kept comment\r\n[Main]\r\nTop=1\r\nunknown line\r\n\r\n[Other]\r\nx=1\r\n");
    ini.SetValue(L"main", L"LEFT", L"2");    // new key: end of its section, before the blank line
    ini.SetValue(L"MAIN", L"top", L"10");    // existing key: in place, with its own spelling
    ini.SetValue(L"New", L"Key", L"v");      // new section: end of the file
    EXPECT_EQ(ini.Text(),
              L"; kept comment\r\n[Main]\r\nTop=10\r\nunknown line\r\nLEFT=2\r\n\r\n[Other]\r\nx=1\r\n[New]\r\nKey=v\r\n");
}

// A section goes with every line up to the next section; the others stay exactly as they were.
TEST(IniDocumentTest, EraseSectionTakesItsLinesAndNothingElse)
{
    TIniDocument ini(L"[A]\r\na=1\r\n[Program2]\r\nPath=x\r\n; note\r\n\r\n[program3]\r\nPath=y\r\n[B]\r\nb=2\r\n");
    ini.EraseSection(L"PROGRAM3");
    EXPECT_FALSE(ini.SectionExists(L"Program3"));
    EXPECT_EQ(ini.Text(), L"[A]\r\na=1\r\n[Program2]\r\nPath=x\r\n; note\r\n\r\n[B]\r\nb=2\r\n");
    // Program2 is now followed directly by [B], so its comment and its blank line go with it.
    // Erasing a section that does not exist changes nothing.
    ini.EraseSection(L"Program2");
    ini.EraseSection(L"Missing");
    EXPECT_EQ(ini.Text(), L"[A]\r\na=1\r\n[B]\r\nb=2\r\n");
    EXPECT_TRUE(ini.SectionExists(L"b"));
}

TEST(IniDocumentTest, ReadsFollowTheProfileRules)
{
    // [S] and [s] name the same section, so Dup stands there three times. Blanks around key and
    // value and one pair of quotes are not part of what is read.
    const TIniDocument ini(L"[S]\nEmpty=\n  Spaced  =  a b  \nQuoted=\"x y\"\nDup=1\nDup=2\n[s]\nDup=3\n");
    EXPECT_EQ(ini.Value(L"s", L"empty"), L"") << "present with an empty value";
    EXPECT_TRUE(ini.ValueExists(L"S", L"Empty"));
    EXPECT_FALSE(ini.ValueExists(L"S", L"Missing"));
    EXPECT_FALSE(ini.ValueExists(L"Nope", L"Empty"));
    EXPECT_EQ(ini.Value(L"S", L"Spaced"), L"a b");
    EXPECT_EQ(ini.Value(L"S", L"Quoted"), L"x y");
    EXPECT_EQ(ini.Value(L"S", L"Dup"), L"1") << "the first one counts";
}

TEST(IniDocumentTest, LongValuesAreCutAndLineBreaksCannotStartNewLines)
{
    TIniDocument ini;
    ini.SetValue(L"S", L"Long", std::wstring(3000, L'x'));
    EXPECT_EQ(ini.Value(L"S", L"Long")->size(), 2047u);

    // CR and LF each become a blank, hence the two blanks on either side of [Evil]. Kept as
    // breaks, they would open a new section at the next load.
    ini.SetValue(L"S", L"Text", L"a\r\n[Evil]\r\nb=1");
    EXPECT_FALSE(ini.ValueExists(L"Evil", L"b"));
    EXPECT_EQ(ini.Value(L"S", L"Text"), L"a  [Evil]  b=1");
}

TEST(IniDocumentTest, KeepsTheLineBreaksAndTheLastLineAsTheyWere)
{
    TIniDocument unix(L"[S]\nA=1");
    unix.SetValue(L"S", L"A", L"2");
    EXPECT_EQ(unix.Text(), L"[S]\nA=2");
    // The last line has no line break, so one must come before the new key; the new line then ends
    // with the break the file uses, a bare LF.
    unix.SetValue(L"S", L"B", L"3");
    EXPECT_EQ(unix.Text(), L"[S]\nA=2\nB=3\n");
    EXPECT_EQ(TIniDocument(L"").Text(), L"");
}

}  // namespace
