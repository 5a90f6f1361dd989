// The control pipe's language: the JSON reader and writer, the requests and the answers.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include "app/control/ControlProtocol.h"
#include "app/control/Json.h"

namespace {
// One text for ParseJson and whether it must be taken. Only acceptance is compared here, so what a
// valid text reads as is left to the round trips further down.
struct TJsonCase {
    const char* Text;
    bool Valid;
};
}  // namespace

// Each malformed row breaks mainly one rule, so a failing row, printed with its text, points to
// the check that let it through. EXPECT rather than ASSERT lets the rows after it still run.
TEST(ControlProtocolTest, TheReaderTakesValidJsonAndRefusesAnythingMalformed)
{
    // Raw literals pass their backslashes on for the parser to decode. The ordinary literals hold
    // bytes a raw one could not spell, such as \xc3 without its second byte.
    const TJsonCase cases[] = {
        {R"({"verb":"list"})", true},
        {R"( { "a" : [1, -2.5e3, true, false, null, "x"] } )", true},
        {R"("\ud83d\ude00")", true},           // a surrogate pair
        {"\"\xc3\xa9\"", true},                // é in UTF-8
        {"", false},
        {"{", false},
        {R"({"a":1,})", false},                // trailing comma
        {R"({"a":1 "b":2})", false},
        {R"({'a':1})", false},
        {R"({"a":01})", false},                // leading zero
        {R"({"a":1.})", false},
        {R"({"a":1}x)", false},                // something after the document
        {R"({"a":1,"a":2})", false},           // a duplicate name
        {R"("\ud83d")", false},                // a lone high surrogate
        {R"("\ude00")", false},                // a lone low surrogate
        {R"("\ud83d\u0041")", false},          // a high surrogate and no low one
        {R"("\x")", false},                    // an unknown escape
        {R"("\u12g4")", false},
        {"\"a\tb\"", false},                   // a raw control character
        {"\"\xc3\"", false},                   // cut UTF-8
        {"\"\xc0\xaf\"", false},               // overlong UTF-8
        {"\"\xed\xa0\x80\"", false},           // a surrogate in UTF-8
        {"tru", false},
        {"1e999", false},                      // not a finite number
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", false},  // too deep
    };
    for (const TJsonCase& c : cases) EXPECT_EQ(ParseJson(c.Text).has_value(), c.Valid) << c.Text;
}

TEST(ControlProtocolTest, EscapesAndSurrogatesReadAndWriteBack)
{
    const auto json = ParseJson(R"({"s":"q\"b\\s\/n\nt\tu\u00e9\ud83d\ude00\u0001"})");
    ASSERT_TRUE(json);
    const std::wstring expected = std::wstring(L"q\"b\\s/n\nt\tu\u00e9") + L"\xD83D\xDE00" + L"\x01";
    EXPECT_EQ(json->Find(L"s")->String(), expected);
    const std::string written = WriteJson(*json);
    EXPECT_EQ(written, "{\"s\":\"q\\\"b\\\\s/n\\nt\\tu\xc3\xa9\xf0\x9f\x98\x80\\u0001\"}");
    // The values are compared, not the texts, so a different but equal spelling passes.
    EXPECT_EQ(ParseJson(written), json);
    // Whole numbers without a fraction, others as they are.
    TJson numbers = TJson::Array();
    // The last of the three numbers is the largest 32-bit unsigned value; it must come out in
    // full, neither negative nor with an exponent.
    numbers.Add(3);
    numbers.Add(-0.5);
    numbers.Add(4294967295ul);
    EXPECT_EQ(WriteJson(numbers), "[3,-0.5,4294967295]");
}

TEST(ControlProtocolTest, EveryRequestReadsBackAsItWasSent)
{
    TRequest add;
    add.Verb = TVerb::Add;
    // A path with backslashes, quotes, a space and a letter outside ASCII, so both the escaping
    // and the UTF-8 conversion are needed to get it back.
    add.Path = L"C:\\Programs\\S\u00e9rver \"x\".exe";
    add.Arguments = L"--port 80";
    add.Delay = 3;
    TRequest stop;
    stop.Verb = TVerb::Stop;
    // A row number travels as a string. It must not turn into a JSON number, since a name that is
    // one is refused.
    stop.Name = L"2";
    // Wait is true unless set, so false shows that the member is really sent and read.
    stop.Wait = false;
    TRequest history;
    history.Verb = TVerb::History;
    history.Lines = 500;
    TRequest metrics;
    metrics.Verb = TVerb::Metrics;
    metrics.Folder = L"C:\\metrics";
    // The untouched TRequest{} checks that the defaults survive the trip as well.
    for (const TRequest& request : {TRequest{}, add, stop, history, metrics}) {
        const std::string line = RequestLine(request);
        // The newline ends the request on the pipe and is no part of the JSON, so it is cut off
        // before parsing.
        ASSERT_EQ(line.back(), '\n');
        const TRequestParse parsed = ParseRequest(line.substr(0, line.size() - 1));
        ASSERT_TRUE(parsed.Request) << line;
        EXPECT_EQ(*parsed.Request, request) << line;
    }
}

TEST(ControlProtocolTest, ARequestThatIsNotOneIsRefusedWithItsReason)
{
    const struct {
        std::string Line;
        const wchar_t* Error;
    } cases[] = {
        {"list", L"The request is not a JSON object."},
        {"[1]", L"The request is not a JSON object."},
        {R"({"name":"x"})", L"The request names no verb."},
        {R"({"verb":"reboot"})", L"Unknown verb \"reboot\"."},
        {R"({"verb":"stop"})", L"The verb \"stop\" needs a program's name."},
        {R"({"verb":"add"})", L"The verb \"add\" needs a path."},
        {R"({"verb":"stop","name":1})", L"A member of the request has the wrong type or is out of range."},
        {R"({"verb":"history","lines":0})", L"A member of the request has the wrong type or is out of range."},
        {R"({"verb":"history","lines":2.5})", L"A member of the request has the wrong type or is out of range."},
        {R"({"verb":"add","path":"a","delay":0})", L"A member of the request has the wrong type or is out of range."},
        {"{\"verb\":\"list\",\"pad\":\"" + std::string(kMaxRequestBytes, 'x') + "\"}", L"The request is longer than 64 KiB."},
    };
    // Printing only the first 60 characters keeps the row of more than 64 KiB out of a failure's
    // message. That row is valid JSON, 24 bytes over the bound, so its length alone is the reason.
    for (const auto& c : cases) {
        const TRequestParse parsed = ParseRequest(c.Line);
        EXPECT_FALSE(parsed.Request) << c.Line.substr(0, 60);
        EXPECT_EQ(parsed.Error, c.Error) << c.Line.substr(0, 60);
    }
}

TEST(ControlProtocolTest, AClientBelowVivorinsIntegrityLevelMayOnlyRead)
{
    // These are Windows' own values for the medium and high integrity levels; a larger number
    // means more rights.
    constexpr unsigned long medium = 0x2000, high = 0x3000;
    for (TVerb verb : {TVerb::List, TVerb::Status, TVerb::History, TVerb::Output}) {
        EXPECT_TRUE(ClientMay(verb, medium, high)) << VerbWord(verb);
        // No level means the client's could not be told. It may still read, but below it is
        // refused every acting verb, even by a medium Vivorin.
        EXPECT_TRUE(ClientMay(verb, std::nullopt, high)) << VerbWord(verb);
    }
    for (TVerb verb : {TVerb::Start, TVerb::Stop, TVerb::Restart, TVerb::Add, TVerb::Remove, TVerb::Metrics}) {
        EXPECT_FALSE(ClientMay(verb, medium, high)) << VerbWord(verb);
        EXPECT_FALSE(ClientMay(verb, std::nullopt, medium)) << VerbWord(verb);
        EXPECT_TRUE(ClientMay(verb, high, high)) << VerbWord(verb);
        // A client above Vivorin's level may act too: the rule is at least as high, not equal.
        EXPECT_TRUE(ClientMay(verb, high, medium)) << VerbWord(verb);
    }
}

TEST(ControlProtocolTest, AnAnswerReadsBackAsItWasWritten)
{
    // The text holds a newline on purpose: it has to be escaped, or the answer would end in the
    // middle of it.
    TAnswer answer{kExitNotRunning, L"x.exe: held\nsecond line", TJson::Array(), L"C:\\out.log"};
    answer.Programs->Add(TJson::Object()).Set(L"pid", 12);
    const std::string line = AnswerLine(answer);
    // The first newline found is also the last character, which proves there is no other.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_EQ(ParseAnswer(line.substr(0, line.size() - 1)), answer);
    // An exit code is required; an answer without one is no answer, though it is valid JSON.
    EXPECT_FALSE(ParseAnswer(R"({"text":"no exit code"})"));
    EXPECT_FALSE(ParseAnswer("garbage"));
}

TEST(ControlProtocolTest, ControlCharactersOfAHistoryLineAreEscapedAndReadBack)
{
    // An output line in colour: ESC and every other code below 0x20 travel as \u00XX.
    std::wstring line = L"\x1b[31mred\x1b[0m and \x14\x1f\x7f";
    // The loop starts at 0, so the string holds a NUL as well; its length, not a terminator, must
    // decide where it ends.
    for (wchar_t c = 0; c < 0x20; ++c) line += c;
    TAnswer answer{kExitDone, line, {}, {}};
    const std::string text = AnswerLine(answer);
    EXPECT_NE(text.find("\\u001b[31mred"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    // The written bytes are searched for each raw code. The newline is skipped because the
    // answer's own end is one; the check after the loop counts it.
    for (char c = 0; c < 0x20; ++c) {
        if (c == '\n') continue;
        EXPECT_EQ(text.find(c), std::string::npos) << int(c);
    }
    EXPECT_EQ(text.find('\n'), text.size() - 1);  // the line's own end only
    const std::optional<TAnswer> read = ParseAnswer(std::string_view(text).substr(0, text.size() - 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text, line);
}

TEST(ControlProtocolTiming, AnObjectOfManyMembersIsReadInLinearTime)
{
    // 100,000 names: a duplicate check that looks through the names so far makes 5e9
    // comparisons, far beyond the bound; the hash set's reading takes about a second under load.
    std::string text = "{";
    // Gives "k0":0,"k1":1 and so on, with a comma before every member but the first.
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    // The clock starts after the text is built, so only the parsing is measured.
    const auto started = std::chrono::steady_clock::now();
    const std::optional<TJson> json = ParseJson(text);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(json);
    EXPECT_EQ(json->Members().size(), 100000u);
    // Members keep the order of the text: the last one written is the last one read.
    EXPECT_EQ(json->Members().back().first, L"k99999");
    EXPECT_LT(took, std::chrono::seconds(10));
    // The first name again is still a duplicate.
    EXPECT_FALSE(ParseJson(text.substr(0, text.size() - 1) + ",\"k0\":0}"));
}

TEST(ControlProtocolTest, ExportAndApplyTravelAndOnlyApplyMayBeLong)
{
    TRequest apply;
    apply.Verb = TVerb::Apply;
    apply.Path = L"C:\\deploy\\programs.json";
    // Four backslashes here are two in the file, JSON's spelling of one. The request then escapes
    // the whole file again as a string, and both layers must come back unchanged.
    apply.FileText = L"[\n  {\"path\": \"C:\\\\a.exe\"}\n]\n";
    apply.DryRun = true;
    const std::string line = RequestLine(apply);
    // The verb has to stand first: {"verb":"apply" is exactly 15 characters.
    EXPECT_EQ(line.substr(0, 15), R"({"verb":"apply")");
    const TRequestParse parsed = ParseRequest(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(parsed.Request) << ::testing::PrintToString(parsed.Error);
    EXPECT_EQ(*parsed.Request, apply);
    EXPECT_FALSE(VerbActs(TVerb::Export));
    EXPECT_TRUE(VerbActs(TVerb::Apply));

    // A file of 1 MiB as one request line; every other verb keeps the short bound.
    apply.FileText = std::wstring(kMaxProgramFileBytes, L' ');
    // Spaces need no escape and take one byte each, so the line is barely longer than the file and
    // stays under the 2 MiB bound.
    const std::string longLine = RequestLine(apply);
    EXPECT_EQ(RequestLineBound(longLine), kMaxApplyRequestBytes);
    EXPECT_LT(longLine.size(), kMaxApplyRequestBytes);
    EXPECT_TRUE(ParseRequest(std::string_view(longLine).substr(0, longLine.size() - 1)).Request);
    // The same kind of long text under another verb: size alone does not earn the larger bound.
    const std::string longList = "{\"verb\":\"list\",\"text\":\"" + std::string(kMaxRequestBytes, ' ') + "\"}";
    EXPECT_EQ(RequestLineBound(longList), kMaxRequestBytes);
    EXPECT_EQ(ParseRequest(longList).Error, L"The request is longer than 64 KiB.");
    EXPECT_EQ(RequestTooLongText(kMaxApplyRequestBytes), L"The request is longer than 2 MiB.");

    TRequest stop;
    stop.Verb = TVerb::Stop;
    // The wait is in milliseconds, 310 s here. No name is set, as the request is never parsed.
    EXPECT_EQ(VerbWaitMs(stop), 310000u);
    stop.Wait = false;
    EXPECT_EQ(VerbWaitMs(stop), 0u);
    // DryRun is still set from above, and RestartChanged is not.
    EXPECT_EQ(VerbWaitMs(apply), 0u);
    apply.RestartChanged = true;
    EXPECT_EQ(VerbWaitMs(apply), 0u) << "a dry run restarts nothing";
    apply.DryRun = false;
    // Only an apply that really restarts programs has a wait, 60 s longer than a stop's.
    EXPECT_EQ(VerbWaitMs(apply), 370000u);
}
