#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "run/run_log.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using Lines = std::vector<std::string>;
using testing::FileOp;

class UpdateRunTest : public testing::RunFixture {};

TEST_F(UpdateRunTest, TypicalStartWritesSupAndUpdatesTheNewerPro) {
  LayTypicalTree();
  ASSERT_TRUE(Run());
  // The left stamp is the server's and the right one the local file's, both as they were before
  // the copy: 2026-12-01 10:00:00 against 2026-11-15 09:30:12, so the update line follows. The
  // home pair is equal and gets no such line.
  EXPECT_EQ(window.log, (Lines{"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012",
                               "config.pro wird aktualisiert...",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup neu\n");
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  // The copy takes over the server's write time instead of the time of copying. The second start
  // below relies on this to find the pair equal.
  EXPECT_EQ(tree.WriteTime("local/text/config.pro"), "2026-12-01 10:00:00");
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(window.status, "ok");  // the window may close itself
  EXPECT_GT(window.timer1, 0);
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_GT(window.listDowns, 0);
  EXPECT_EQ(status, RunStatus::kDone);
  // The transcript has to repeat the window's log line for line, and its flushed count has to
  // reach the number of lines, so that none is still held back when the run ends.
  EXPECT_EQ(transcript.lines, window.log);
  EXPECT_EQ(transcript.flushed, transcript.lines.size());

  // The next start finds both pairs equal, but writes config.sup again.
  tree.SetWriteTime("local/text/config.sup", "2020-01-01 00:00:00");
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log, (Lines{"config.sup schreiben...", "config.pro:", "20261201100000  20261201100000",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  // The stamp was set back to 2020 before this start, so finding the server's time here shows that
  // the file was renewed now and is not just left over from the first start.
  EXPECT_EQ(tree.WriteTime("local/text/config.sup"), "2026-12-01 10:00:00");
}

TEST_F(UpdateRunTest, FirstStartWithoutSettingsFileCreatesItAndStops) {
  EXPECT_FALSE(Run());
  EXPECT_EQ(status, RunStatus::kStopped);
  EXPECT_TRUE(tree.Exists("app/kavelin.ini"));
  // Left empty, the file is what the EmptyFile case of SettingsGapTest begins with, so another
  // start without filling it in stops again, with the message about missing lines.
  EXPECT_EQ(tree.Read("app/kavelin.ini"), "");
  const std::string text = "Die Einstellungsdatei " + tree.Path("app/kavelin.ini") +
                           " wurde leer angelegt; sie braucht ihre acht Zeilen (siehe INFO).";
  EXPECT_EQ(window.log, (Lines{text, "Abbruch: es wurde nichts kopiert."}));
  EXPECT_EQ(boxes.prompts, Lines{text});
  EXPECT_EQ(fs.Count(FileOp::Copy), 0);
  // The stop comes before the working directories are dealt with, so not even the fallback folder
  // appears.
  EXPECT_FALSE(tree.Exists("fallback/plot"));
  EXPECT_NE(window.status, "ok");
}

// One incomplete settings file. A mark such as <2> in the content is replaced by the standard
// settings' line of that number, and told is the part of the message that differs from case to
// case.
struct GapCase {
  const char* name;
  std::string content;  // lines 1 to 6 stand for the standard settings' lines
  std::string told;
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const GapCase& c, std::ostream* out) { *out << c.name; }

class SettingsGapTest : public testing::RunFixture, public ::testing::WithParamInterface<GapCase> {};

// A line too few would shift every value after it (config.sup written over
// the config.pro): nothing is touched until the file names all six files.
TEST_P(SettingsGapTest, StopsBeforeAnyCopyAndNamesTheLines) {
  LayTypicalTree();
  const Lines standard = StandardSettings();
  std::string content = GetParam().content;
  for (int n = 1; n <= 8; ++n) {
    const std::string mark = "<" + std::to_string(n) + ">";
    // A mark is three characters long because n has one digit; <2> becomes standard[1]. The search
    // begins at the front again after each replacement, so a standard line must not contain its
    // own mark, or the loop would not end.
    for (std::size_t at; (at = content.find(mark)) != std::string::npos;) content.replace(at, 3, standard[n - 1]);
  }
  tree.Write("app/kavelin.ini", content);
  // Taken before the run, so that the last check compares with what was really on disk.
  const auto before = tree.Read("local/text/config.pro") + tree.Read("local/text/config.sup");
  EXPECT_FALSE(Run());
  EXPECT_EQ(status, RunStatus::kStopped);
  const std::string text = "Die Einstellungsdatei " + tree.Path("app/kavelin.ini") +
                           " ist unvollständig: " + GetParam().told + " Sie braucht acht Zeilen (siehe INFO).";
  EXPECT_EQ(window.log, (Lines{text, "Abbruch: es wurde nichts kopiert."}));
  // Both lines of a stop count as trouble, so here the trouble list equals the whole log.
  EXPECT_EQ(window.trouble, window.log);
  EXPECT_EQ(boxes.prompts, Lines{text});
  // Told once where the output goes, though it is shown in a box too.
  EXPECT_EQ(transcript.lines, (Lines{text, "Abbruch: es wurde nichts kopiert."}));
  EXPECT_EQ(fs.Count(FileOp::Copy), 0);
  EXPECT_EQ(tree.Read("local/text/config.pro") + tree.Read("local/text/config.sup"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, SettingsGapTest,
    ::testing::Values(
        GapCase{"SevenLines", "<2>\r\n<3>\r\n<4>\r\n<5>\r\n<6>\r\n<7>\r\n<8>\r\n", "Zeile 8 fehlt."},
        GapCase{"EmptyFile", "", "Zeilen 1, 2, 3, 4, 5, 6, 7 und 8 fehlen."},
        GapCase{"EmptyPathLines", "<1>\r\n\r\n<3>\r\n<4>\r\n\r\n<6>\r\n<7>\r\n<8>\r\n", "Zeilen 2 und 5 sind leer."},
        // The last line that names a file; 7 and 8 may be empty.
        GapCase{"EmptyLineSix", "<1>\r\n<2>\r\n<3>\r\n<4>\r\n<5>\r\n\r\n\r\n\r\n", "Zeile 6 ist leer."},
        GapCase{"BothKinds", "\r\n<2>\r\n<3>\r\n<4>\r\n<5>\r\n<6>\r\n", "Zeilen 7 und 8 fehlen; Zeile 1 ist leer."}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return info.param.name; });

TEST_F(UpdateRunTest, MissingLocalProIsCreatedAndThenFoundEqual) {
  LayTypicalTree();
  std::filesystem::remove(tree.Path("local/text/config.pro"));
  std::filesystem::remove(tree.Path("local/home/config.pro"));
  ASSERT_TRUE(Run());
  // Both files are created before config.sup is written and before the stamps are compared. The
  // stamps logged afterwards are therefore already equal, and no update line follows.
  EXPECT_EQ(window.log, (Lines{"Datei config.pro wird angelegt ", "Datei config.pro(home) wird angelegt ",
                               "config.sup schreiben...", "config.pro:", "20261201100000  20261201100000",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home\n");
  // Creating the file is the one copy it gets; the comparison that follows must not copy it again.
  EXPECT_EQ(fs.Count(FileOp::Copy, "local/text/config.pro"), 1);
}

// Two write times and whether the server's file must replace the local one. The default local
// content has the server's length, so in those cases the times alone decide; a case that gives its
// own content brings the size into play.
struct PairCase {
  const char* name;
  std::string server;
  std::string local;
  bool replaced;
  std::string localContent = "home alt\n";  // as long as the server's "home neu\n"
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class PairRuleTest : public testing::RunFixture, public ::testing::WithParamInterface<PairCase> {};

// A later second on the server replaces the local file, and so does a different size within the
// same second. Milliseconds do not count: 10:00:00.900 against 10:00:00.100 is the same second,
// and with nine bytes on both sides the local file stays.
TEST_P(PairRuleTest, ReplacesOnlyWhenTheServersCopyIsStrictlyNewer) {
  LayTypicalTree();
  tree.Write("server/home/config.pro", "home neu\n", GetParam().server);
  tree.Write("local/home/config.pro", GetParam().localContent, GetParam().local);
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/home/config.pro"), GetParam().replaced ? "home neu\n" : GetParam().localContent);
  // WriteTime gives whole seconds, so the expected stamp is cut to its first 19 characters:
  // "2026-12-01 10:00:00.900" becomes "2026-12-01 10:00:00". A file that was not replaced must
  // keep its own time.
  EXPECT_EQ(tree.WriteTime("local/home/config.pro"),
            GetParam().replaced ? GetParam().server.substr(0, 19) : GetParam().local.substr(0, 19));
  bool logged =
      std::find(window.log.begin(), window.log.end(), "config.pro(home) wird aktualisiert...") != window.log.end();
  EXPECT_EQ(logged, GetParam().replaced);
}

// The last two cases mark the limits of the size rule. "home" has four bytes against the server's
// nine, which leads to a replacement when the stamps are equal, but not when the local stamp is a
// day later.
INSTANTIATE_TEST_SUITE_P(
    Stamps, PairRuleTest,
    ::testing::Values(PairCase{"LocalOlder", "2026-12-01 10:00:00", "2026-11-01 10:00:00", true},
                      PairCase{"LocalNewer", "2026-11-01 10:00:00", "2026-12-01 10:00:00", false},
                      PairCase{"Equal", "2026-12-01 10:00:00", "2026-12-01 10:00:00", false},
                      PairCase{"ServerNewerBySecond", "2026-12-01 10:00:01", "2026-12-01 10:00:00", true},
                      PairCase{"LocalNewerBySecond", "2026-12-01 10:00:09", "2026-12-01 10:00:10", false},
                      PairCase{"OnlyMillisecondsDiffer", "2026-12-01 10:00:00.900", "2026-12-01 10:00:00.100", false},
                      PairCase{"YearsApart", "2031-01-01 00:00:00", "1999-12-31 23:59:59", true},
                      // A copy taken in the middle of a save that ended in the same second.
                      PairCase{"SameSecondOtherSize", "2026-12-01 10:00:00", "2026-12-01 10:00:00", true, "home"},
                      PairCase{"SameSecondOtherSizeLocalNewer", "2026-12-01 10:00:00", "2026-12-02 10:00:00", false,
                               "home"}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// A server file that cannot be read is a read failure on the server's file,
// never a write error on the local disk.
TEST_F(UpdateRunTest, ServerFileThatCannotBeReadIsReportedAsSuch) {
  LayTypicalTree();
  // CopyFrom stands for the reading side of a copy, and Copy, used in
  // FailingCopyIsReportedAndTheOldFileKept, for the writing side. The two must lead to different
  // messages, one naming the server's path and the other the local one.
  fs.Fail(FileOp::CopyFrom, "server/config.sup");
  ASSERT_TRUE(Run());
  ASSERT_GE(window.log.size(), 2u);
  EXPECT_EQ(window.log[0], "config.sup schreiben...");
  EXPECT_EQ(window.log[1], "Fehler beim Lesen von \"" + tree.Path("server/config.sup") + "\": Testfehler");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

TEST_F(UpdateRunTest, MissingServerFileIsNamedAndItsCopyIsAReadFailure) {
  LayTypicalTree();
  std::filesystem::remove(tree.Path("server/config.sup"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log[0], "Datei config.sup auf Server nicht vorhanden ");
  EXPECT_EQ(window.log[1], tree.Path("server/config.sup"));
  // The write is still announced although the file is known to be missing, so the log holds both
  // the notice and the read failure.
  EXPECT_EQ(window.log[2], "config.sup schreiben...");
  // rfind with position 0 only asks whether the line begins with this text; the reason after the
  // colon is left open.
  EXPECT_EQ(window.log[3].rfind("Fehler beim Lesen von \"" + tree.Path("server/config.sup") + "\": ", 0), 0u)
      << window.log[3];
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

// The replaced file's previous version stays beside it, one generation; a
// file in step gets neither a backup nor a write.
TEST_F(UpdateRunTest, ReplacedFilesKeepTheirPreviousVersionAsBak) {
  LayTypicalTree();
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/text/config.pro.bak"), "pro alt\n");
  // The backup keeps the old file's own write time, not the time at which the backup was made.
  EXPECT_EQ(tree.WriteTime("local/text/config.pro.bak"), "2026-11-15 09:30:12");
  EXPECT_EQ(tree.Read("local/text/config.sup.bak"), "sup alt\n");
  EXPECT_FALSE(tree.Exists("local/home/config.pro.bak"));
  EXPECT_EQ(status, RunStatus::kDone);

  // In step: nothing is written, the backups stay as they are.
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/text/config.pro.bak"), "pro alt\n");

  // The next change replaces the backup with the version before it.
  tree.Write("server/config.pro", "pro neuer\n", "2026-12-24 10:00:00");
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neuer\n");
  // The third start moves "pro neu" into the backup, and "pro alt" is gone: one step back is all
  // that is kept.
  EXPECT_EQ(tree.Read("local/text/config.pro.bak"), "pro neu\n");
}

TEST_F(UpdateRunTest, BackupThatCannotBeMadeKeepsTheOldFile) {
  LayTypicalTree();
  tree.MakeDir("local/text/config.pro.bak");  // nothing can be written there
  // The file inside keeps the folder from being empty, so it cannot simply be removed or replaced
  // to make room for the backup.
  tree.Write("local/text/config.pro.bak/x", "x");
  ASSERT_TRUE(Run());
  // Without a backup the replacement is given up, so the previous version is not lost.
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  const std::string line = "Fehler beim Schreiben von \"" + tree.Path("local/text/config.pro") +
                           "\": Sicherungskopie " + tree.Path("local/text/config.pro") + ".bak nicht möglich: ";
  EXPECT_NE(
      std::find_if(window.log.begin(), window.log.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
      window.log.end());
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

TEST_F(UpdateRunTest, FailingCopyIsReportedAndTheOldFileKept) {
  LayTypicalTree();
  fs.Fail(FileOp::Copy, "local/text/config.pro");
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log, (Lines{"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012",
                               "config.pro wird aktualisiert...",
                               "Fehler beim Schreiben von \"" + tree.Path("local/text/config.pro") + "\": Testfehler",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", kEndedWithTroubleLine}));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

// A fault while the settings file is created or read. The file must be absent for the creating
// step to be reached and present for the reading step, which is why each case says whether it is
// there.
struct SettingsFault {
  const char* name;
  FileOp op;
  bool settingsPresent;
  std::string message;  // after the settings path
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const SettingsFault& c, std::ostream* out) { *out << c.name; }

class SettingsFaultTest : public testing::RunFixture, public ::testing::WithParamInterface<SettingsFault> {};

TEST_P(SettingsFaultTest, StopsBeforeCopyingAndSaysWhy) {
  LayTypicalTree();
  if (!GetParam().settingsPresent) std::filesystem::remove(tree.Path("app/kavelin.ini"));
  fs.Fail(GetParam().op, "kavelin.ini");
  EXPECT_FALSE(Run());
  const std::string text = "Die Einstellungsdatei " + tree.Path("app/kavelin.ini") + GetParam().message;
  EXPECT_EQ(boxes.prompts, Lines{text});
  EXPECT_EQ(boxes.styles, std::vector<int>{kStyleExclamation});
  EXPECT_EQ(window.log, (Lines{text, "Abbruch: es wurde nichts kopiert."}));
  EXPECT_EQ(fs.Count(FileOp::Copy), 0);
  EXPECT_NE(window.status, "ok");
  // A completed start sets this timer, as the typical start checks; after a stop it stays at 0.
  EXPECT_EQ(window.timer1, 0);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaultTest,
                         ::testing::Values(SettingsFault{"CannotCreate", FileOp::CreateEmpty, false,
                                                         " kann nicht angelegt werden: Testfehler"},
                                           SettingsFault{"ReadFails", FileOp::ReadStill, true,
                                                         " kann nicht gelesen werden: Testfehler"}),
                         [](const ::testing::TestParamInfo<SettingsFault>& info) { return info.param.name; });

TEST_F(UpdateRunTest, ValuesAreUsedExactlyAsWritten) {
  // A trailing blank is part of the path: this file is not the server's config.sup.
  if (!testing::NamesKeepTrailingBlanks()) GTEST_SKIP() << "the system drops trailing blanks of names";
  LayTypicalTree();
  Lines settings = StandardSettings();
  // The path now ends in a blank and names no existing file. If the run trimmed the line, it would
  // find the server's file and replace the local one.
  settings[0] += " ";
  WriteSettings(settings);
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log.front(), "Datei config.sup auf Server nicht vorhanden ");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
}

// --ini=FILE: one settings file for a whole site, named on the command line.
// The file beside the program is neither read nor created; a named file that
// is missing is the administrator's to make.
TEST_F(UpdateRunTest, NamedSettingsFileIsUsedAndNeverCreated) {
  LayTypicalTree();
  // Moved rather than copied, so nothing lies beside the program: a run that looked there would
  // stop, or leave a new file for the check below to find.
  std::filesystem::rename(testing::FsPath(tree.Path("app/kavelin.ini")), testing::FsPath(tree.Path("site.ini")));
  settingsFile = tree.Path("site.ini");
  ASSERT_TRUE(Run());
  EXPECT_EQ(status, RunStatus::kDone);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  EXPECT_FALSE(tree.Exists("app/kavelin.ini"));

  settingsFile = tree.Path("fehlt.ini");
  EXPECT_FALSE(Run());
  EXPECT_EQ(window.log.front(), "Die Einstellungsdatei " + tree.Path("fehlt.ini") +
                                    " ist nicht vorhanden; eine mit --ini= genannte Datei wird nicht angelegt.");
  EXPECT_FALSE(tree.Exists("fehlt.ini"));
  EXPECT_FALSE(tree.Exists("app/kavelin.ini"));
  EXPECT_EQ(fs.Count(FileOp::CreateEmpty), 0);

  // A folder given as the settings file is there but cannot be read as one, so its message differs
  // from the one for a missing file.
  settingsFile = tree.Path("work");
  EXPECT_FALSE(Run());
  EXPECT_EQ(window.log.front(), "Die Einstellungsdatei " + tree.Path("work") +
                                    " kann nicht gelesen werden: sie ist keine gewöhnliche Datei");
}

// %NAME% in a line: the personal config.pro of whoever logs in.
TEST_F(UpdateRunTest, EnvironmentVariablesInTheLinesAreExpanded) {
  LayTypicalTree();
#ifdef _WIN32
  // Set before the run, in the test's own process, and it stays set for tests that run later
  // there; the name has to be one that nothing else uses.
  _putenv_s("KAVELIN_TEST_USER", "mmeier");
#else
  setenv("KAVELIN_TEST_USER", "mmeier", 1);
#endif
  tree.Write("server/home/mmeier/config.pro", "meine\n", "2026-12-01 10:00:00");
  Lines settings = StandardSettings();
  settings[2] = tree.Path("server/home/%KAVELIN_TEST_USER%/config.pro");
  settings[5] = tree.Path("local/home/%KAVELIN_TEST_USER%.pro");
  WriteSettings(settings);
  ASSERT_TRUE(Run());
  EXPECT_EQ(status, RunStatus::kDone);
  EXPECT_EQ(tree.Read("local/home/mmeier.pro"), "meine\n");
  // A run that took the line literally would have created a file under this name.
  EXPECT_FALSE(tree.Exists("local/home/%KAVELIN_TEST_USER%.pro"));
}

// A local line that names the settings file itself (another spelling of
// it, too) would overwrite the eight lines with config.sup: the run stops
// before any copy, and the settings stay as they are.
TEST_F(UpdateRunTest, ALocalLineNamingTheSettingsFileStopsTheRun) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[3] = tree.Path("app/../app/kavelin.ini");
  WriteSettings(settings);
  const std::string written = tree.Read("app/kavelin.ini");
  EXPECT_FALSE(Run());
  EXPECT_EQ(status, RunStatus::kStopped);
  EXPECT_EQ(tree.Read("app/kavelin.ini"), written);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_TRUE(std::any_of(window.log.begin(), window.log.end(), [](const std::string& line) {
    return line.find("Zeile 4 (die lokale config.sup) nennt die Einstellungsdatei selbst.") != std::string::npos;
  })) << ::testing::PrintToString(window.log);
}

// A line break in a value (a variable expanded into a line) never makes a
// line of its own: a forged "ok." stays inside the line that names the path,
// in the window, the transcript and the lines of trouble.
TEST_F(UpdateRunTest, AControlCharacterInAValueNeverMakesALineOfItsOwn) {
  LayTypicalTree();
  const std::string forged = "x\nok.\r\x1b[2K";
#ifdef _WIN32
  _putenv_s("KAVELIN_TEST_FORGE", forged.c_str());
#else
  setenv("KAVELIN_TEST_FORGE", forged.c_str(), 1);
#endif
  Lines settings = StandardSettings();
  settings[1] = tree.Path("server/%KAVELIN_TEST_FORGE%.pro");  // no such file: its path is told
  WriteSettings(settings);
  Run();
  const auto oneLine = [](const std::string& line) {
    return std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  };
  for (const Lines* lines : {&window.log, &transcript.lines}) {
    EXPECT_TRUE(std::all_of(lines->begin(), lines->end(), oneLine)) << ::testing::PrintToString(*lines);
    // The run had trouble (no such file): no line is "ok." at all.
    EXPECT_EQ(std::count(lines->begin(), lines->end(), "ok."), 0) << ::testing::PrintToString(*lines);
    EXPECT_EQ(lines->back(), kEndedWithTroubleLine);
  }
  EXPECT_NE(std::find(window.log.begin(), window.log.end(),
                      tree.Path("server/x\xE2\x90\x8Aok.\xE2\x90\x8D\xE2\x90\x9B[2K.pro")),
            window.log.end())
      << ::testing::PrintToString(window.log);
}

}  // namespace
}  // namespace kavelin
