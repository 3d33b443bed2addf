#include "settings/expand_environment.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/environment.h"

namespace kavelin {
namespace {

struct ExpansionCase {
  const char* text;
  const char* expanded;
};

// As Windows' ExpandEnvironmentStrings: a name that is not set stays with
// its percent signs, and its closing % may open the next name.
TEST(ExpandEnvironment, ReplacesSetNamesAndKeepsEverythingElse) {
  const std::map<std::string, std::string> environment = {
      {"USERNAME", "mmeier"}, {"HOMESHARE", "\\\\server\\home\\mmeier"}, {"LEER", ""}, {"A", "1"}};
  const EnvironmentLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  const ExpansionCase cases[] = {
      {"\\\\server\\cad\\home\\%USERNAME%\\config.pro", "\\\\server\\cad\\home\\mmeier\\config.pro"},
      {"%HOMESHARE%\\proe\\config.pro", "\\\\server\\home\\mmeier\\proe\\config.pro"},
      {"C:\\proe\\config.pro", "C:\\proe\\config.pro"},
      {"C:\\100%\\config.pro", "C:\\100%\\config.pro"},
      {"C:\\%NICHTDA%\\config.pro", "C:\\%NICHTDA%\\config.pro"},
      {"C:\\%NICHTDA%USERNAME%", "C:\\%NICHTDAmmeier"},
      {"%%USERNAME%", "%mmeier"},
      {"%%", "%%"},
      {"%A%%A%", "11"},
      {"x%LEER%y", "xy"},
      {"%username%", "%username%"},  // this lookup compares exactly
      {"%", "%"},
      {"", ""},
  };
  for (const ExpansionCase& c : cases) EXPECT_EQ(ExpandEnvironment(c.text, lookup), c.expanded) << c.text;
}

// The system's environment: on Windows names compare without regard to case.
TEST(ExpandEnvironment, UsesTheSystemsEnvironment) {
#ifdef _WIN32
  ASSERT_EQ(_putenv("KAVELIN_TEST_USER=mmeier"), 0);
  EXPECT_EQ(ExpandEnvironment("C:\\%kavelin_test_user%\\x"), "C:\\mmeier\\x");
#else
  ASSERT_EQ(setenv("KAVELIN_TEST_USER", "mmeier", 1), 0);
  EXPECT_EQ(ExpandEnvironment("/home/%kavelin_test_user%/x"), "/home/%kavelin_test_user%/x");
#endif
  EXPECT_EQ(ExpandEnvironment("%KAVELIN_TEST_USER%/config.pro"), "mmeier/config.pro");
  EXPECT_EQ(EnvironmentValue("KAVELIN_TEST_NOT_SET"), std::nullopt);
}

}  // namespace
}  // namespace kavelin
