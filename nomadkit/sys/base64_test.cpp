#include "nomadkit/sys/base64.h"

#include <gtest/gtest.h>

namespace nomadkit::sys {
namespace {

TEST(Base64Test, DecodesWithPaddingAndLineBreaks) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  } cases[] = {
      {"dXNlcjpwYXNz", true, "user:pass"},
      {"dXNlcjpwYXNzMQ==", true, "user:pass1"},
      {"dXNl\r\ncjpw YXNz", true, "user:pass"},  // a PEM body's line ends, blanks
      {"", true, ""},
      {"dXNl*", false, "use"},            // not of the alphabet
      {"dXM=bA==", false, "us"},          // a character after the padding
      {"dXNlcg===", false, "user"},       // three '='
      {"-_8", false, ""},                 // the URL alphabet is not this one
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(DecodeBase64(c.in, out), c.ok) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace nomadkit::sys
