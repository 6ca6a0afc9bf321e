#include <gtest/gtest.h>

#include <string>

#include "nomadkit/dialog/msgbox_error.h"
#include "nomadkit/dialog/msgbox.h"

namespace nomadkit::dialog {
namespace {

TEST(MsgBoxErrorTest, TextIsLowerHexWithPrefix) {
  EXPECT_EQ(MsgBoxError(5).message(), "SystemErrorCode: 0x5");
  EXPECT_EQ(MsgBoxError(1400).message(), "SystemErrorCode: 0x578");
  EXPECT_EQ(MsgBoxError(0).message(), "SystemErrorCode: 0x0");
  EXPECT_EQ(MsgBoxError(0xDEADBEEF).message(), "SystemErrorCode: 0xdeadbeef");
}

TEST(MsgBoxTest, NulInTitleOrTextShowsNothing) {
  auto [id, err] = MsgBox(std::string("a\0b", 3), "text", MsgBoxBtnOk | MsgBoxIconError);
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.kind(), ErrorKind::kInvalidArgument);
  auto [id2, err2] = MsgBox("title", std::string("a\0b", 3), MsgBoxBtnOk);
  EXPECT_EQ(id2, 0);
  EXPECT_EQ(err2.kind(), ErrorKind::kInvalidArgument);
}

// A service's or a background task's window station is not visible: no box
// there. Flags that cannot be read leave the box as it ever was.
TEST(MsgBoxTest, BoxesOnlyWhereTheWindowStationIsVisible) {
  EXPECT_TRUE(WindowStationVisible(true, 0x1));   // WSF_VISIBLE: an interactive session
  EXPECT_TRUE(WindowStationVisible(true, 0x3));
  EXPECT_FALSE(WindowStationVisible(true, 0x0));  // Service-0x0-3e7$ and the like
  EXPECT_FALSE(WindowStationVisible(true, 0x2));
  EXPECT_TRUE(WindowStationVisible(false, 0x0));
}

}  // namespace
}  // namespace nomadkit::dialog
