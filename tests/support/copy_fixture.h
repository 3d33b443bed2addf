#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "copy/file_system.h"
#include "support/temp_tree.h"

namespace kavelin::testing {

// A server file newer than its local copy.
class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("server/config.pro", "neu\n", "2026-06-01 08:00:00.250");
    tree.Write("local/config.pro", "alt\n", "2025-01-01 00:00:00");
  }
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
};

}  // namespace kavelin::testing
