#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "nomadkit/console/child_output.h"
#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/console/json_string.h"
#include "nomadkit/console/writer.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/testing/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nomadkit::console {
namespace {

using namespace std::string_literals;

// --- JSON strings -------------------------------------------------------------

TEST(JsonStringTest, TextIsEscapedByteForByte) {
  const struct {
    const char* name;
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "Root path", R"("Root path")"},
      {"windows path", R"(C:\Tools\quayshell)", R"("C:\\Tools\\quayshell")"},
      {"double quote", R"(say "hi")", R"("say \"hi\"")"},
      {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other controls", "\x01\x1f\x0b\0"s, R"("\u0001\u001f\u000b\u0000")"},
      {"delete", "\x7f", R"("\u007f")"},
      {"two-byte utf-8", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"three-byte utf-8", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
      {"four-byte utf-8", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"U+FFFF", "\xef\xbf\xbf", "\"\xef\xbf\xbf\""},
      {"latin-1 byte", "f\xfcr", R"("f\ufffdr")"},
      {"cut sequence", "\xc3", R"("\ufffd")"},
      {"cut three-byte sequence", "\xe2\x82" "a", R"("\ufffd\ufffda")"},
      {"overlong slash", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"empty", "", R"("")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.name;
}

// Texts that are hard on a JSON writer: every single byte, every byte after a
// lead byte, cut and overlong sequences, surrogates, controls.
std::vector<std::string> HardTexts() {
  std::vector<std::string> texts = {"\xed\xbf\xbf\xed\xa0\x80", "\xf0\x9f\x98", "\xf8\x88\x80\x80\x80",
                                    "\xef\xbb\xbf{\"a\":1}", "\\u0000\"\\", "\xc2\x85\xe2\x80\xa8"};
  for (int b = 0; b < 256; ++b) {
    texts.push_back(std::string(1, static_cast<char>(b)));
    for (char lead : {'\xc3', '\xe2', '\xf0', '\xf4'}) {
      texts.push_back(std::string{lead, static_cast<char>(b)} + "x");
    }
  }
  return texts;
}

// Whatever the bytes, a JSON reader takes the result as one string, and reads
// back the text itself with U+FFFD for each byte that is not UTF-8: what a
// console shows of the same text (sys/utf8.h, LenientUtf8).
TEST(JsonStringTest, AnyBytesGiveValidJsonThatReadsBackLeniently) {
  for (const std::string& text : HardTexts()) {
    const std::string json = JsonString(text);
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(json)) << json;
    ASSERT_TRUE(parsed.is_string()) << json;
    EXPECT_EQ(parsed.get<std::string>(), sys::LenientUtf8(text)) << json;
  }
}

// --- child output -------------------------------------------------------------

TEST(ChildOutputTest, Utf8IsKeptInAnyCodePage) {
  for (unsigned cp : {437u, 850u, 1252u, kUtf8CodePage}) {
    EXPECT_EQ(ChildOutputText("Running", cp), "Running");
    EXPECT_EQ(ChildOutputText("caf\xc3\xa9 \xe2\x82\xac", cp), "caf\xc3\xa9 \xe2\x82\xac") << cp;
    EXPECT_EQ(ChildOutputText("", cp), "");
  }
}

TEST(ChildOutputTest, UndecodableUtf8IsReadLeniently) {
  EXPECT_EQ(ChildOutputText("a\xff" "b\xc3", kUtf8CodePage), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}

// What cmd writes in the console's code page, as Windows reads it in that
// code page; on POSIX systems children write UTF-8, and a stray byte shows.
TEST(ChildOutputTest, OtherBytesAreReadInTheCodePage) {
  const struct {
    std::string bytes;
    unsigned code_page;
    std::string windows;  // what Windows reads
  } cases[] = {
      {"\x82t\x82", 850, "\xc3\xa9t\xc3\xa9"},                   // été in the OEM code page of Western Europe
      {"p\x84ss", 437, "p\xc3\xa4ss"},                           // ä in the US OEM code page
      {"\x80 5", 1252, "\xe2\x82\xac 5"},                        // € in the ANSI code page
      {"f\xfcr", 1252, "f\xc3\xbcr"},                            // a Latin-1 byte
      {"caf\xc3\xa9 \xe9", 1252, "caf\xc3\x83\xc2\xa9 \xc3\xa9"},  // the whole output in one code page
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(ChildOutputText(c.bytes, c.code_page), c.windows) << c.code_page;
#else
    EXPECT_EQ(ChildOutputText(c.bytes, c.code_page), sys::LenientUtf8(c.bytes)) << c.code_page;
#endif
  }
}

TEST(ChildOutputTest, AnUnknownCodePageReadsAsLenientUtf8) {
  EXPECT_EQ(ChildOutputText("x\xe9", 12345), "x\xef\xbf\xbd");
}

TEST(ChildOutputTest, TheProcessCodePage) {
#ifdef _WIN32
  EXPECT_NE(ChildCodePage(), 0u);
#else
  EXPECT_EQ(ChildCodePage(), kUtf8CodePage);
#endif
  EXPECT_EQ(ChildOutputText("f\xc3\xbcr"), "f\xc3\xbcr");
}

// --- the writer -----------------------------------------------------------------

// Standard error pointed at a file for the life of the object.
class ErrToFile {
 public:
  explicit ErrToFile(const std::string& path) {
#ifdef _WIN32
    saved_ = GetStdHandle(STD_ERROR_HANDLE);
    file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, file_);
#else
    saved_ = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
#endif
  }
  ~ErrToFile() {
#ifdef _WIN32
    SetStdHandle(STD_ERROR_HANDLE, saved_);
    CloseHandle(file_);
#else
    dup2(saved_, STDERR_FILENO);
    close(saved_);
#endif
  }
  ErrToFile(const ErrToFile&) = delete;
  ErrToFile& operator=(const ErrToFile&) = delete;

 private:
#ifdef _WIN32
  HANDLE saved_ = nullptr;
  HANDLE file_ = nullptr;
#else
  int saved_ = -1;
#endif
};

// A file or a pipe gets the bytes given, whatever they are: a byte that is
// not UTF-8 is neither dropped nor replaced, and no CR is added.
TEST(WriterTest, AFileGetsTheBytesUnchanged) {
  testutil::TempDir dir("console writer");
  const std::string path = dir.Join("err.txt");
  const std::string text = "f\xFCr \xC3\xA4\n\0x\r\n"s;
  {
    ErrToFile redirect(path);
    ASSERT_FALSE(Write(Stream::kErr, text));
  }
  EXPECT_EQ(sys::ReadFile(path).value, text);
}

#ifdef _WIN32
// A console gets characters: UTF-8 as the characters it encodes, a byte that
// is not UTF-8 as U+FFFD, a character beyond U+FFFF whole, the text after it
// all there.
TEST(WriterTest, AConsoleGetsEveryCharacter) {
  auto create = [] {
    return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
  };
  HANDLE screen = create();
  if (screen == INVALID_HANDLE_VALUE) {
    // Without a usable console (Wine, started without one), one of the
    // test's own.
    FreeConsole();
    AllocConsole();
    screen = create();
  }
  ASSERT_NE(screen, INVALID_HANDLE_VALUE) << GetLastError();
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, screen);
  const Error err = Write(Stream::kOut, "f\xFCr \xC3\xA4 \xF0\x9F\x98\x80 \xE2\x82 end");
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  EXPECT_FALSE(err) << err.message();
  wchar_t row[32] = {};
  DWORD n = 0;
  ReadConsoleOutputCharacterW(screen, row, 32, COORD{0, 0}, &n);
  CloseHandle(screen);
  std::wstring shown(row, n);
  shown.erase(shown.find_last_not_of(L' ') + 1);
  EXPECT_EQ(shown, L"f\uFFFDr \u00E4 \xD83D\xDE00 \uFFFD\uFFFD end");
}
#endif

// --- Ctrl+C -------------------------------------------------------------------

#ifndef _WIN32
// SIGINT reaches the handler as Ctrl+C does on Windows (there the console
// scripts tests/e2e/*interrupt_e2e.sh send it to the real programs).
class InterruptDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

constexpr int kSurvived = 7;

TEST_F(InterruptDeathTest, EndsTheProcessWithItsStatus) {
  EXPECT_EXIT(
      {
        ExitOnInterrupt();
        std::raise(SIGINT);
        std::_Exit(kSurvived);
      },
      ::testing::ExitedWithCode(kExitInterrupted), "");
}

TEST_F(InterruptDeathTest, LeftToAChildWhileOneTakesThem) {
  EXPECT_EXIT(
      {
        ExitOnInterrupt();
        ChildTakesInterrupts outer;
        { ChildTakesInterrupts inner; }
        std::raise(SIGINT);
        std::_Exit(kSurvived);
      },
      ::testing::ExitedWithCode(kSurvived), "");
}

TEST_F(InterruptDeathTest, EndsTheProcessAgainOnceTheChildIsGone) {
  EXPECT_EXIT(
      {
        ExitOnInterrupt();
        { ChildTakesInterrupts shell; }
        std::raise(SIGINT);
        std::_Exit(kSurvived);
      },
      ::testing::ExitedWithCode(kExitInterrupted), "");
}
#endif

}  // namespace
}  // namespace nomadkit::console
