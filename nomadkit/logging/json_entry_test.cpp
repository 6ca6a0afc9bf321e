#include "nomadkit/logging/json_entry.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

// The strings themselves are console/json_string.h's (console_test).
TEST(JsonEntry, FieldsFollowInTheOrderAdded) {
  std::string entry = "{";
  AppendJsonField(entry, "level", "error");
  AppendJsonField(entry, "error", "mkdir C:\\x: Access is denied.");
  AppendJsonField(entry, "message", "Cannot create folder C:\\x \xE9");
  EXPECT_EQ(entry, R"({"level":"error","error":"mkdir C:\\x: Access is denied.",)"
                   R"("message":"Cannot create folder C:\\x \ufffd")");
}

}  // namespace
}  // namespace nomadkit::logging
