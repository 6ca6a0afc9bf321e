#include "nomadkit/logging/windows_zones.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

TEST(WindowsZones, LongNamesMapToTheUsualAbbreviations) {
  EXPECT_EQ(WindowsZoneAbbreviation("W. Europe Standard Time", false), "CET");
  EXPECT_EQ(WindowsZoneAbbreviation("W. Europe Standard Time", true), "CEST");
  EXPECT_EQ(WindowsZoneAbbreviation("Pacific Standard Time", true), "PDT");
  EXPECT_EQ(WindowsZoneAbbreviation("GMT Standard Time", true), "BST");
  EXPECT_EQ(WindowsZoneAbbreviation("Nowhere Standard Time", false), "");
}

}  // namespace
}  // namespace nomadkit::logging
