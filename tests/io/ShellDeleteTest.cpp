// What ShellDelete asks of the shell, recorded through the seam: Wine's recycle bin does not
// show whether an item went there or was deleted for good, and its confirmation boxes need a
// user. The real deletions are in FilesTest.
#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "io/Files.h"
#include "support/ModalRecorder.h"

namespace {

struct TDeleteCase {
    bool ToRecycleBin;
    bool Confirm;
    bool Silent;
    FILEOP_FLAGS Flags;
};

TEST(ShellDelete, FlagsForEachCombinationOfItsOptions)
{
    constexpr FILEOP_FLAGS quiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;  // 0x614
    // Silent outranks confirm; without FOF_ALLOWUNDO the item is gone for good.
    const TDeleteCase cases[] = {
        {false, false, false, FOF_NOCONFIRMATION},
        {false, true, false, 0},
        {false, false, true, quiet},
        {false, true, true, quiet},
        {true, false, false, FOF_ALLOWUNDO | FOF_NOCONFIRMATION},
        {true, true, false, FOF_ALLOWUNDO},
        {true, false, true, FOF_ALLOWUNDO | quiet},
        {true, true, true, FOF_ALLOWUNDO | quiet},
    };
    const std::wstring path = L"C:\\vivorin\\some folder\\old log.txt";
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "toRecycleBin " << c.ToRecycleBin << ", confirm " << c.Confirm
                                        << ", silent " << c.Silent);
        TModalRecorder recorder;
        EXPECT_TRUE(ShellDelete(path, c.ToRecycleBin, c.Confirm, c.Silent));
        ASSERT_EQ(recorder.FileOperations.size(), 1u);
        EXPECT_EQ(recorder.FileOperations[0].Function, static_cast<UINT>(FO_DELETE));
        EXPECT_EQ(recorder.FileOperations[0].Flags, c.Flags) << std::hex << recorder.FileOperations[0].Flags;
        EXPECT_EQ(recorder.FileOperations[0].Paths, std::vector<std::wstring>{path});
    }
}

TEST(ShellDelete, AnythingButOnePlainNameNeverReachesTheShell)
{
    // The shell would take these as several items or a pattern and delete more than was named.
    TModalRecorder recorder;
    EXPECT_FALSE(ShellDelete(L"C:\\a.txt" + std::wstring(1, L'\0') + L"C:\\b.txt", true, false, true));
    EXPECT_FALSE(ShellDelete(L"C:\\vivorin\\*.txt", true, false, true));
    EXPECT_FALSE(ShellDelete(L"C:\\vivorin\\a.tx?", true, false, true));
    EXPECT_FALSE(ShellDelete(L"", true, false, true));
    EXPECT_TRUE(recorder.FileOperations.empty());
}

TEST(ShellDelete, ACancelledOperationIsNoSuccessEvenWhenTheShellReportsZero)
{
    TModalHooks hooks = DefaultModalHooks();
    hooks.ShellFileOperation = [](SHFILEOPSTRUCTW& operation) {
        operation.fAnyOperationsAborted = TRUE;  // the user said No in the confirmation box
        return 0;
    };
    TModalHooksScope scope(std::move(hooks));
    EXPECT_FALSE(ShellDelete(L"C:\\vivorin\\old log.txt", true, true, false));
}

}  // namespace
