/*
 * Gives a test an opened box on real temporary storage, pumping the main loop until the
 * asynchronous open has answered.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/core/platform/box_store.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

// A "cache_metadata" box of its own in a temp folder.
class MetadataBox {
 public:
  MetadataBox() : store_(dir_.path()) {
    std::optional<Outcome<std::shared_ptr<Box>>> opened;
    store_.openBox("cache_metadata", [&](Outcome<std::shared_ptr<Box>> r) { opened = r; });
    EXPECT_TRUE(pumpUntil([&] { return opened.has_value(); }));
    if (opened && opened->ok()) box = opened->value();
  }
  std::shared_ptr<Box> box;

 private:
  // Declared before store_, whose initialiser reads its path; members are built in declaration
  // order.
  TempDir dir_;
  BoxStore store_;
};

}  // namespace veltaro::test
