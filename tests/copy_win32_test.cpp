#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/wide_text_win32.h"
#include "support/copy_fixture.h"
// clang-format off: after the system's headers they build on.
#include <aclapi.h>
#include <sddl.h>
// clang-format on

namespace kavelin {
namespace {

using testing::CopyTest;

DWORD Attributes(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path)->c_str()); }
void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path)->c_str(), attributes)) << path;
}

// A device's name as a local line leads to no file: the copy fails in
// words, and its plan (the dry run's) fails the same, promising no backup
// "NUL.bak"; nothing is left in the folder.
TEST_F(CopyTest, ADeviceNameWhereAFileBelongsIsToldAndItsPlanFailsAlike) {
  for (const char* name : {"NUL", "COM1", "AUX", "nul.sup", "CON", "con ", "lpt9.pro"}) {
    const std::string target = tree.Path(std::string("local/") + name);
    CopyPlan plan = CopyPlan::kLeave;
    const Outcome planned =
        fs->PlanCopy(tree.Path("server/config.pro"), target, CopyMode::kReplaceKeepingBackup, &plan);
    const Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), target, CopyMode::kReplaceKeepingBackup);
    EXPECT_FALSE(planned) << name;
    EXPECT_FALSE(copied) << name;
    EXPECT_EQ(copied.reason, "ist keine Datei, sondern ein Gerät") << name;
    EXPECT_EQ(planned.reason, copied.reason) << name;
  }
  EXPECT_EQ(tree.Listing("local"), "config.pro");
  // A name that only begins like one is a file.
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/console.pro"), CopyMode::kCreateOnly));
  EXPECT_EQ(tree.Read("local/console.pro"), "neu\n");
}

// Gives the folder an ACL in the form of SDDL, inherited by nothing.
void SetFolderAcl(const std::string& folder, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  std::wstring wide = *WideFromUtf8(folder);
  const DWORD set = SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, acl, nullptr);
  LocalFree(descriptor);
  ASSERT_EQ(set, 0u) << folder;
}

// A folder whose ACL refuses this user new files: the dry run's plan fails
// as the copy does, instead of promising a copy the start cannot make.
TEST_F(CopyTest, FolderThatRefusesNewFilesFailsThePlanAsTheCopy) {
  SetFolderAcl(tree.Path("local"), L"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)");  // everyone: no FILE_ADD_FILE
  const std::string source = tree.Path("server/config.pro"), target = tree.Path("local/neu.pro");
  CopyPlan plan = CopyPlan::kLeave;
  const Outcome planned = fs->PlanCopy(source, target, CopyMode::kCreateOnly, &plan);
  const Outcome copied = fs->CopyFile(source, target, CopyMode::kCreateOnly);
  SetFolderAcl(tree.Path("local"), L"D:P(A;OICI;FA;;;WD)");
  if (copied) GTEST_SKIP() << "this system does not hold a folder to its ACL (Wine keeps it but never checks it)";
  EXPECT_FALSE(planned);
  EXPECT_EQ(planned.reason, copied.reason);
  EXPECT_EQ(copied.reason, "Zugriff verweigert");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

TEST_F(CopyTest, ReadOnlyTargetIsRefusedAndKeptAndNoTemporaryFileIsLeft) {
  SetAttributes(tree.Path("local/config.pro"), FILE_ATTRIBUTE_READONLY);
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace);
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.reason, "Zugriff verweigert");
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro"), "2025-01-01 00:00:00");
  EXPECT_EQ(tree.Listing("local"), "config.pro");  // hidden files included
}

struct AttributeCase {
  const char* name;
  DWORD source;
  DWORD target;    // of the file replaced
  DWORD expected;  // of the copy, among hidden, system and read-only
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.name; }

class CopiedAttributesTest : public CopyTest, public ::testing::WithParamInterface<AttributeCase> {};

// The temporary file is hidden until it is complete; the copy must not stay
// so. A file the workstation hid stays hidden, and is in step after.
TEST_P(CopiedAttributesTest, AreTheSourcesAndTheReplacedFilesButNeverTheTemporaryFiles) {
  const std::string source = tree.Path("server/config.pro"), target = tree.Path("local/config.pro");
  SetAttributes(source, GetParam().source);
  SetAttributes(target, GetParam().target);
  ASSERT_TRUE(fs->CopyFile(source, target, CopyMode::kReplace));
  constexpr DWORD kWatched = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  EXPECT_EQ(Attributes(target) & kWatched, GetParam().expected);
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  CopyPlan plan = CopyPlan::kReplace;
  ASSERT_TRUE(fs->PlanCopy(source, target, CopyMode::kReplace, &plan));
  EXPECT_EQ(plan, CopyPlan::kLeave) << "the next start replaces it again";
  SetAttributes(source, FILE_ATTRIBUTE_NORMAL);
  SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
}

constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN, kSystem = FILE_ATTRIBUTE_SYSTEM;
INSTANTIATE_TEST_SUITE_P(
    Sources, CopiedAttributesTest,
    ::testing::Values(AttributeCase{"Plain", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, 0},
                      AttributeCase{"Archive", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_NORMAL, 0},
                      AttributeCase{"Hidden", kHidden, FILE_ATTRIBUTE_NORMAL, kHidden},
                      AttributeCase{"HiddenTargetStaysHidden", FILE_ATTRIBUTE_NORMAL, kHidden, kHidden},
                      AttributeCase{"SystemTargetStaysSystem", FILE_ATTRIBUTE_NORMAL, kSystem, kSystem},
                      AttributeCase{"BothKept", kHidden, kSystem, kHidden | kSystem},
                      // The next update would be refused.
                      AttributeCase{"ReadOnlyIsNotPassedOn", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_NORMAL, 0}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return info.param.name; });

// A hidden file with the server's bytes and time is in step: left alone,
// not rewritten at every start for its attribute.
TEST_F(CopyTest, HiddenFileInStepIsLeftAlone) {
  const std::string source = tree.Path("server/config.pro"), target = tree.Path("local/config.pro");
  ASSERT_TRUE(fs->CopyFile(source, target, CopyMode::kReplace));
  SetAttributes(target, FILE_ATTRIBUTE_HIDDEN);
  CopyPlan plan = CopyPlan::kReplace;
  ASSERT_TRUE(fs->PlanCopy(source, target, CopyMode::kReplaceKeepingBackup, &plan));
  EXPECT_EQ(plan, CopyPlan::kLeave);
  ASSERT_TRUE(fs->CopyFile(source, target, CopyMode::kReplaceKeepingBackup));
  EXPECT_EQ(tree.Listing("local"), "config.pro");  // no backup: nothing was replaced
  SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CopyTest, AbandonedReadOnlyTemporaryFileGoesButALiveOneStays) {
  tree.Write("local/.kavelin-00000000000000d0.tmp", "halb");
  SetAttributes(tree.Path("local/.kavelin-00000000000000d0.tmp"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // A copy still running holds its temporary file open, unshared.
  HANDLE live = CreateFileW(WideFromUtf8(tree.Path("local/.kavelin-000000000000011e.tmp"))->c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(live, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(tree.Listing("local"), ".kavelin-000000000000011e.tmp config.pro");
  CloseHandle(live);
}

TEST_F(CopyTest, TargetHeldOpenByAnotherProgramKeepsItsContent) {
  // CAD programs keep config.pro open while they run, and let others read it.
  HANDLE held = CreateFileW(WideFromUtf8(tree.Path("local/config.pro"))->c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace);
  CloseHandle(held);
  EXPECT_FALSE(copied);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// Another start looking at the target, or a virus scanner, holds it for a
// moment: the copy waits for it and puts the new file in place.
TEST_F(CopyTest, TargetHeldOpenForAMomentIsReplacedOnceLetGo) {
  HANDLE held = CreateFileW(WideFromUtf8(tree.Path("local/config.pro"))->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread letGo([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace);
  letGo.join();
  EXPECT_TRUE(copied) << copied.reason;
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

TEST_F(CopyTest, TargetAlreadyInStepIsLeftAloneEvenWhileHeldOpen) {
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  HANDLE held = CreateFileW(WideFromUtf8(tree.Path("local/config.pro"))->c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace);
  CloseHandle(held);
  EXPECT_TRUE(copied) << copied.reason;
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// An editor that has the server's file open for writing, saving it: the copy
// waits a little, tries again, and gives up with the old file kept, rather
// than take bytes the server never had at its time.
TEST_F(CopyTest, SourceBeingWrittenIsNotCopiedAndTheOldTargetStays) {
  HANDLE editor = CreateFileW(WideFromUtf8(tree.Path("server/config.pro"))->c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace);
  CloseHandle(editor);
  EXPECT_FALSE(copied);
  EXPECT_TRUE(copied.atSource);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
  // Once it is saved, the copy goes through.
  EXPECT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

}  // namespace
}  // namespace kavelin
