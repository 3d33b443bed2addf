#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/update_run.h"
#include "support/fault_file_system.h"
#include "support/recording_window.h"
#include "support/temp_tree.h"

namespace kavelin::testing {

// A workstation in a temporary folder: the program's folder "app" with its
// settings, a "server", a "local" tree, working directories under "work" and
// fallbacks under "fallback".
class RunFixture : public ::testing::Test {
 protected:
  RunFixture() {
    tree.MakeDir("app");
    tree.MakeDir("fallback");
  }

  // The settings lines of a workstation whose files all lie in the tree.
  std::vector<std::string> StandardSettings() const {
    return {tree.Path("server/config.sup"),
            tree.Path("server/config.pro"),
            tree.Path("server/home/config.pro"),
            tree.Path("local/text/config.sup"),
            tree.Path("local/text/config.pro"),
            tree.Path("local/home/config.pro"),
            tree.Path("work/plot/"),
            tree.Path("work/trail/")};
  }

  void WriteSettings(const std::vector<std::string>& lines) const {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    tree.Write("app/kavelin.ini", content);
  }

  // All files present; the server's config.pro newer, the home pair equal.
  void LayTypicalTree() const {
    WriteSettings(StandardSettings());
    tree.Write("server/config.sup", "sup neu\n", "2026-12-01 10:00:00");
    tree.Write("server/config.pro", "pro neu\n", "2026-12-01 10:00:00");
    tree.Write("server/home/config.pro", "home\n", "2026-10-03 08:15:42");
    tree.Write("local/text/config.sup", "sup alt\n", "2026-11-15 09:30:12");
    tree.Write("local/text/config.pro", "pro alt\n", "2026-11-15 09:30:12");
    tree.Write("local/home/config.pro", "home\n", "2026-10-03 08:15:42");
    tree.Write("work/plot/a.plt", "p");
    tree.Write("work/trail/trail.txt.1", "t");
  }

  // A whole workstation inside `folder`: config.sup and the home config.pro
  // only on the server, an older local config.pro, plot and trail present.
  // Returns the settings lines that name it.
  std::vector<std::string> LayWorkstationIn(const std::string& folder) const {
    tree.Write(folder + "/server/config.sup", "sup", "2026-12-01 10:00:00");
    tree.Write(folder + "/server/config.pro", "pro neu", "2026-12-01 10:00:00");
    tree.Write(folder + "/server/home.pro", "home", "2026-10-01 10:00:00");
    tree.Write(folder + "/local/config.pro", "pro alt", "2026-11-01 10:00:00");
    tree.MakeDir(folder + "/plot");
    tree.MakeDir(folder + "/trail");
    std::vector<std::string> lines;
    for (const char* part : {"/server/config.sup", "/server/config.pro", "/server/home.pro", "/local/config.sup",
                             "/local/config.pro", "/local/home.pro", "/plot/", "/trail/"}) {
      lines.push_back(tree.Path(folder + part));
    }
    return lines;
  }

  // Whether the workstation of LayWorkstationIn was brought in step.
  void ExpectWorkstationInStep(const std::string& folder) const {
    EXPECT_EQ(tree.Read(folder + "/local/config.sup"), "sup");
    EXPECT_EQ(tree.Read(folder + "/local/config.pro"), "pro neu");
    EXPECT_EQ(tree.Read(folder + "/local/home.pro"), "home");
  }

  // True when the run did not stop for its settings; `status` says more.
  bool Run() {
    window = RecordingWindow();
    transcript = RecordingTranscript();
    RunContext context{fs,
                       window,
                       boxes,
                       {tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript}};
    context.settingsFile = settingsFile;
    status = RunUpdate(context);
    return status != RunStatus::kStopped;
  }

  TempTree tree;
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  FaultFileSystem fs{*real};
  RecordingWindow window;
  RecordingTranscript transcript;
  ScriptedBoxes boxes;
  RunStatus status = RunStatus::kUsage;
  std::string settingsFile;  // --ini=
};

}  // namespace kavelin::testing
