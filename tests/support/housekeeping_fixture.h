#pragma once

#include <filesystem>
#include <string>

#include "support/run_fixture.h"

namespace kavelin::testing {

inline const std::string kPlotQuestion =
    "Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !";
inline const std::string kTrailQuestion =
    "Es gibt mehr als 100 Traildateien. Sollen die Traildateien jetzt gelöscht werden !";

class HousekeepingTest : public testing::RunFixture {
 protected:
  void FillPlot(int count, const std::string& dir = "work/plot/") {
    for (int i = 0; i < count; ++i) tree.Write(dir + "p" + std::to_string(i) + ".plt", "x");
  }
  std::size_t Count(const std::string& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(tree.Path(dir)), std::filesystem::directory_iterator()));
  }
  std::string PlotWarning() {
    return "Plot-Verzeichnis " + tree.Path("fallback/plot") + " -> config.pro muß angepaßt werden !";
  }
};

}  // namespace kavelin::testing
