/*
 * Checks the configuration on its whole way from file bytes to the launcher's record and back to
 * YAML text. Load runs the start-up steps on one file and gathers errors, values and rendered text
 * in an Outcome, which the tables of files and expected results are compared with. The rendering
 * tests call RenderConfig directly, one of them reading its output back over generated values. The
 * last test feeds in oversized, deeply nested and malformed input and expects a short error
 * instead of a crash or endless work.
 */
#include "nomadkit/config/config.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <random>
#include <string>

#include "nomadkit/testing/machine_record.h"
#include "nomadkit/yaml/test_print.h"

namespace nomadkit {
namespace {

using yaml::Value;
using namespace std::string_literals;

using testutil::kSample;

// What start-up does with a user file: read it into a fresh configuration
// that holds the application's record, decode the app section, render the
// "Configuration:" entry.
struct Outcome {
  // Both errors are kept as message texts, empty for success, so that a table can compare them
  // with plain strings.
  std::string read_error;
  std::string decode_error;
  Common common;
  testutil::MachineRecord machine;
  // Holds the error message instead of the YAML when rendering fails.
  std::string rendered;
};

// The steps depend on their order: ReadConfig may replace the record pointer in cfg.App with a
// generic value, and DecodeAppSection then copies that value into the record. Rendering comes last
// and shows whichever of the two cfg.App holds.
Outcome Load(std::string_view file) {
  Outcome o;
  testutil::AppRecord record;
  Config cfg;
  // cfg does not own the record. It is declared before cfg and lives until Load returns, so the
  // pointer is good for the rendering below.
  cfg.App = static_cast<SettingsRecord*>(&record);
  o.read_error = ReadConfig(file, cfg).message();
  // Decoding is skipped after a read error, so decode_error is then empty and machine shows the
  // defaults.
  if (o.read_error.empty()) o.decode_error = DecodeAppSection(cfg, record).message();
  // Copied after errors as well, which lets a test look at what a failed reading left behind.
  o.common = cfg.Common;
  o.machine = record.Machine;
  auto [text, err] = RenderConfig(cfg);
  o.rendered = err ? err.message() : text;
  return o;
}

TEST(RenderConfigTest, SampleForTheLaunchersDefaults) {
  testutil::AppRecord record;
  Config cfg;
  cfg.App = static_cast<SettingsRecord*>(&record);
  auto [text, err] = RenderConfig(cfg);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(text, kSample);
}

// A fresh Config holds nothing in App, so the output must end after the common section. The values
// each need another style: "yes" and "1" are quoted to stay texts, a leading @ cannot start a
// plain scalar, and the line break calls for a block. b9 before b10 shows that digits sort by
// number.
TEST(RenderConfigTest, WithoutAppSection) {
  Config cfg;
  cfg.Common.Args = {"--x", "yes", "a b"};
  cfg.Common.Env = {{"b10", "1"}, {"b9", "@ROOT_PATH@\\x"}, {"A", "multi\nline"}, {"a", ""}};
  cfg.Common.AppPath = "D:\\Tools\\app";
  auto [text, err] = RenderConfig(cfg);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(text,
            "common:\n"
            "  args:\n"
            "  - --x\n"
            "  - \"yes\"\n"
            "  - a b\n"
            "  env:\n"
            "    A: |-\n"
            "      multi\n"
            "      line\n"
            "    a: \"\"\n"
            "    b9: '@ROOT_PATH@\\x'\n"
            "    b10: \"1\"\n"
            "  app_path: D:\\Tools\\app\n");
}

// These files reach the defaults by different ways: no document, a null document, null sections,
// and keys that match no field. "Common:" belongs to the last kind, because section names are
// compared by exact case.
TEST(LoadTest, FilesThatKeepTheDefaults) {
  for (const char* file : {"", "\n\n", "# nothing here\n# at all\n", "~\n", "---\n", "null\n",
                           "app:\n  machine:\n", "common:\n  args: ~\n  env: ~\n",
                           "Common:\n  app_path: x\n", "unknown: 1\nnested:\n  x: [1, 2]\n"}) {
    Outcome o = Load(file);
    EXPECT_EQ(o.read_error, "") << file;
    EXPECT_EQ(o.decode_error, "") << file;
    // A fresh record supplies the expected values, so changed defaults need no change here.
    testutil::MachineRecord defaults;
    EXPECT_EQ(o.machine.Name, defaults.Name) << file;
    EXPECT_EQ(o.machine.CPU, defaults.CPU) << file;
    EXPECT_TRUE(o.common.Args.empty() && o.common.Env.empty() && o.common.AppPath.empty()) << file;
  }
  // Where the file has no app key, the entry shows the record's defaults:
  // the sample itself.
  EXPECT_EQ(Load("").rendered, kSample);
  // A comment alone makes no document, so App still points at the record and the sample comes out.
  EXPECT_EQ(Load("# comment\n").rendered, kSample);
  EXPECT_EQ(Load("Common: {}\n").rendered, kSample);
}

// Covers how common values become texts: numbers and booleans keep their spelling, null becomes
// the empty text, and only quoted texts have their escapes resolved. In the merge row B is 3,
// since a key written in the mapping beats the merged one.
TEST(LoadTest, CommonSection) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string app_path;
  } const cases[] = {
      {"common:\n  app_path: D:\\apps\\docker\n", {}, {}, "D:\\apps\\docker"},
      {"common:\n  app_path: 123\n", {}, {}, "123"},
      {"common:\n  app_path: \"\"\n", {}, {}, ""},
      {"common:\n  app_path:\n", {}, {}, ""},
      {"common:\n  args: [1.0, yes, 0x10, ~, 'q', \"d\\tq\"]\n",
       {"1.0", "yes", "0x10", "", "q", "d\tq"}, {}, ""},
      {"common:\n  env:\n    HOME: '@DATA_PATH@\\home'\n    X: \"@DATA_PATH@\\\\home\"\n    EMPTY:\n    N: 0x10\n",
       {}, {{"HOME", "@DATA_PATH@\\home"}, {"X", "@DATA_PATH@\\home"}, {"EMPTY", ""}, {"N", "0x10"}}, ""},
      // A key given twice: the later wins.
      {"common:\n  app_path: a\n  app_path: b\n", {}, {}, "b"},
      // Anchors, aliases and merge keys.
      {"base: &b {A: 1, B: 2}\ncommon:\n  env:\n    <<: *b\n    B: 3\n  args: [&x v, *x]\n",
       {"v", "v"}, {{"A", "1"}, {"B", "3"}}, ""},
      {"c: &c\n  app_path: merged\ncommon:\n  <<: *c\n", {}, {}, "merged"},
      // A UTF-8 byte-order mark, then a second document that is ignored.
      {"\xEF\xBB\xBF" "common:\n  app_path: bom\n---\ncommon:\n  app_path: second\n", {}, {}, "bom"},
  };
  for (const auto& c : cases) {
    Outcome o = Load(c.file);
    EXPECT_EQ(o.read_error, "") << c.file;
    EXPECT_EQ(o.common.Args, c.args) << c.file;
    EXPECT_EQ(o.common.Env, c.env) << c.file;
    EXPECT_EQ(o.common.AppPath, c.app_path) << c.file;
    // The common section must not touch the application's record.
    EXPECT_EQ(o.machine.Name, "default") << c.file;
  }
}

TEST(LoadTest, Utf16FileReadsLikeItsUtf8Form) {
  const std::string utf8 = "common:\n  app_path: C:\\\xC3\xA4\napp:\n  machine:\n    cpu: 4\n";
  // The byte-order marks: FF FE for little-endian, FE FF for big-endian.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (unsigned char c : std::string("common:\n  app_path: C:\\")) {
    // The braces append both bytes as a list of characters; appending them as a C string would
    // stop at the zero byte.
    le += {static_cast<char>(c), '\0'};
    be += {'\0', static_cast<char>(c)};
  }
  // U+00E4 is C3 A4 in UTF-8 but the single unit 00E4 in UTF-16. It is added by hand because the
  // loops widen byte by byte, which is right for ASCII alone.
  le += {'\xE4', '\0'};
  be += {'\0', '\xE4'};
  for (unsigned char c : std::string("\napp:\n  machine:\n    cpu: 4\n")) {
    le += {static_cast<char>(c), '\0'};
    be += {'\0', static_cast<char>(c)};
  }
  Outcome want = Load(utf8);
  for (const std::string& file : {le, be}) {
    Outcome o = Load(file);
    EXPECT_EQ(o.read_error, "");
    EXPECT_EQ(o.common.AppPath, "C:\\\xC3\xA4");
    EXPECT_EQ(o.machine.CPU, 4);
    // Comparing the rendered text covers the whole configuration, not just the two fields above.
    EXPECT_EQ(o.rendered, want.rendered);
  }
}

// Each row goes through Lookup and DecodeRecord. 0x800 arrives as 8 * 256 = 2048 and 1_024_000
// without its underscores. 18446744073709551615 has all 64 bits set, so read as signed it is -1. A
// quoted "yes" is a text and fits name, while a bare yes is a boolean and fits on_exit_stop.
TEST(LoadTest, AppSectionDecoding) {
  struct Case {
    const char* app;  // the lines under "app:\n  machine:\n"
    // The initial values repeat the record's defaults, so a row lists fields only up to the last
    // one it changes.
    std::string name = "default";
    std::int64_t cpu = 1;
    std::int64_t ram = 1024;
    bool stop = false;
  } const cases[] = {
      {"    cpu: 2.9\n", "default", 2},
      {"    cpu: -2.9\n", "default", -2},
      // The smallest 64-bit integer is exactly representable as a float.
      {"    cpu: -9223372036854775808.0\n", "default", INT64_MIN},
      {"    ram: 0x800\n", "default", 1, 2048},
      {"    ram: 1_024_000\n", "default", 1, 1024000},
      {"    cpu: 18446744073709551615\n", "default", -1},
      {"    cpu: 0\n    ram: -1\n", "default", 0, -1},
      {"    on_exit_stop: yes\n", "default", 1, 1024, true},
      {"    on_exit_stop: on\n", "default", 1, 1024, true},
      {"    on_exit_stop: y\n", "default", 1, 1024, true},
      {"    on_exit_stop: ON\n", "default", 1, 1024, true},
      {"    name: \"yes\"\n", "yes"},
      {"    name: '123'\n", "123"},
      {"    name: dev\n    cpu: ~\n", "dev"},
      {"    NAME: upper\n", "upper"},
      // The exact key wins over one that differs in case.
      {"    Name: second\n    name: exact\n", "exact"},
      {"    unknown: 1\n    1: 2\n    cpu: 3\n", "default", 3},
  };
  for (const auto& c : cases) {
    // The rows bring their own four spaces of indentation, which puts them under machine.
    std::string file = std::string("app:\n  machine:\n") + c.app;
    Outcome o = Load(file);
    EXPECT_EQ(o.read_error, "") << file;
    EXPECT_EQ(o.decode_error, "") << file;
    EXPECT_EQ(o.machine.Name, c.name) << file;
    EXPECT_EQ(o.machine.CPU, c.cpu) << file;
    EXPECT_EQ(o.machine.Ram, c.ram) << file;
    EXPECT_EQ(o.machine.OnExitStop, c.stop) << file;
  }
  // Keys matched without regard to case at every level.
  Outcome o = Load("app:\n  Machine:\n    CPU: 8\n");
  EXPECT_EQ(o.decode_error, "");
  // The record's own spelling is found although both keys in the file differ from it in case.
  EXPECT_EQ(o.machine.CPU, 8);
}

TEST(LoadTest, Errors) {
  struct Case {
    std::string file;
    // Compared in full, so a change of wording, line number or order in a message has to be made
    // here too.
    std::string read_error;
    std::string decode_error;
  } const cases[] = {
      {"common:\n  env:\n    HOME: @DATA_PATH@\\home\n",
       "yaml: line 3: found character that cannot start any token", ""},
      {"common:\n  args: foo\n",
       "yaml: unmarshal errors:\n  line 2: cannot unmarshal !!str `foo` into []string", ""},
      {"common:\n  args: --very-long-argument\n",
       "yaml: unmarshal errors:\n  line 2: cannot unmarshal !!str `--very-...` into []string", ""},
      {"common:\n  app_path: [a]\n  env: 5\n  args:\n  - {a: 1}\n  - ok\n",
       "yaml: unmarshal errors:\n"
       "  line 2: cannot unmarshal !!seq into string\n"
       "  line 3: cannot unmarshal !!int `5` into map[string]string\n"
       "  line 5: cannot unmarshal !!map into string",
       ""},
      {"common:\n  env:\n    A: [x]\n    B: fine\n",
       "yaml: unmarshal errors:\n  line 3: cannot unmarshal !!seq into string", ""},
      {"common: true\n", "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!bool `true` into nomadkit.Common", ""},
      {"common: [a]\n", "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!seq into nomadkit.Common", ""},
      {"- a\n", "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!seq into nomadkit.Config", ""},
      {"just text\n", "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!str `just text` into nomadkit.Config", ""},
      {"common:\n  env: *nowhere\n", "yaml: unknown anchor 'nowhere' referenced", ""},
      {"common: {<<: 5}\n", "yaml: line 1: map merge requires map or sequence of maps as the value", ""},
      // A tag the scalar cannot take fails where the value is read, and
      // only there: keys that match no field are never read.
      {"app:\n  machine:\n    cpu: !!int 1.5\n", "yaml: line 3: cannot decode !!float `1.5` as a !!int", ""},
      {"common:\n  app_path: !!bool x\n", "yaml: line 2: cannot decode !!str `x` as a !!bool", ""},
      {"common:\n  env: {!!int k: v}\n", "yaml: line 2: cannot decode !!str `k` as a !!int", ""},
      {"common:\n  args: [a, !!null b]\n", "yaml: line 2: cannot decode !!str `b` as a !!null", ""},
      {"!!int top: 1\n", "yaml: line 1: cannot decode !!str `top` as a !!int", ""},
      {"APP:\n  machine:\n    cpu: !!int 1.5\n", "", ""},
      {"unknown: !!int 1.5\ncommon:\n  x: !!bool y\n  app_path: ok\n", "", ""},
      {"x: &a !!int 1.5\napp:\n  machine:\n    cpu: *a\n", "yaml: line 1: cannot decode !!float `1.5` as a !!int", ""},
      {"app: 5\n", "", "'' expected a map, got 'int'"},
      {"app: [1]\n", "", "'' expected a map, got 'slice'"},
      {"app: text\n", "", "'' expected a map, got 'string'"},
      {"app:\n  machine:\n    cpu: \"2\"\n", "",
       "1 error(s) decoding:\n\n* 'machine.cpu' expected type 'int', got unconvertible type 'string'"},
      {"app:\n  machine:\n    on_exit_stop: \"true\"\n", "",
       "1 error(s) decoding:\n\n* 'machine.on_exit_stop' expected type 'bool', got unconvertible type 'string'"},
      {"app:\n  machine:\n    name: yes\n", "",
       "1 error(s) decoding:\n\n* 'machine.name' expected type 'string', got unconvertible type 'bool'"},
      {"app:\n  machine:\n    name: 123\n", "",
       "1 error(s) decoding:\n\n* 'machine.name' expected type 'string', got unconvertible type 'int'"},
      {"app:\n  machine:\n    cpu: .inf\n", "",
       "1 error(s) decoding:\n\n* 'machine.cpu' expected type 'int', got unconvertible type 'float64'"},
      {"app:\n  machine:\n    cpu: 1e+30\n", "",
       "1 error(s) decoding:\n\n* 'machine.cpu' expected type 'int', got unconvertible type 'float64'"},
      {"app:\n  machine: 3\n", "", "1 error(s) decoding:\n\n* 'machine' expected a map, got 'int'"},
      {"app:\n  machine:\n    shared_name: 1.5\n    on_exit_remove: 1\n    disk: [1]\n    cpu: x\n"
       "    name: dev\n",
       "",
       "4 error(s) decoding:\n\n"
       "* 'machine.cpu' expected type 'int', got unconvertible type 'string'\n"
       "* 'machine.disk' expected type 'int', got unconvertible type 'slice'\n"
       "* 'machine.on_exit_remove' expected type 'bool', got unconvertible type 'int'\n"
       "* 'machine.shared_name' expected type 'string', got unconvertible type 'float64'"},
  };
  for (const auto& c : cases) {
    Outcome o = Load(c.file);
    EXPECT_EQ(o.read_error, c.read_error) << c.file;
    EXPECT_EQ(o.decode_error, c.decode_error) << c.file;
  }
  // After errors the values read around them stay in place.
  Outcome o = Load("common:\n  args: x\n  app_path: kept\napp:\n  machine:\n    cpu: x\n    ram: 7\n");
  // args was a mismatch, not a failure, so reading went on to app_path.
  EXPECT_EQ(o.common.AppPath, "kept");
  // A second file is needed for the decoding half, because the read error above kept the app
  // section from being decoded. Here cpu fails, and the fields beside it are still written.
  o = Load("app:\n  machine:\n    cpu: x\n    ram: 7\n    name: dev\n");
  EXPECT_EQ(o.machine.Ram, 7);
  EXPECT_EQ(o.machine.Name, "dev");
}

TEST(LoadTest, ConfigurationEntry) {
  // The app key's mapping as read: its keys only, sorted, in the reader's
  // types.
  Outcome o = Load(
      "common:\n  env:\n    HTTP_PROXY: http://u:p@proxy:3128\n"
      "app:\n  machine:\n    on_exit_stop: yes\n    cpu: 2.9\n    name: 'dev box'\n    Extra: 0x10\n");
  EXPECT_EQ(o.decode_error, "");
  // The entry shows what the file says, not what the record made of it: cpu stays 2.9 although the
  // record holds 2. Spelling is not kept, so 0x10 comes out as 16 and yes as true. Extra has no
  // field in the record and is shown all the same.
  EXPECT_EQ(o.rendered,
            "common:\n"
            "  args: []\n"
            "  env:\n"
            "    HTTP_PROXY: http://u:p@proxy:3128\n"
            "  app_path: \"\"\n"
            "app:\n"
            "  machine:\n"
            "    Extra: 16\n"
            "    cpu: 2.9\n"
            "    name: dev box\n"
            "    on_exit_stop: true\n");
  // app with no value: no app section at all, and the record's defaults.
  o = Load("app:\n");
  // The null app value removed the record pointer, so not even the defaults are rendered, unlike a
  // file without the key.
  EXPECT_EQ(o.rendered, "common:\n  args: []\n  env: {}\n  app_path: \"\"\n");
  EXPECT_EQ(o.machine.Name, "default");
}

// Round trip: a configuration rendered and read back has the same values,
// over generated texts that need every quoting style.
std::string GeneratedText(std::mt19937& rng) {
  // The pieces are indicators, words that would read as another type, characters that need an
  // escape, and one run long enough to be folded. Joined at random they also meet at the start,
  // middle and end of a text.
  static const char* const pieces[] = {
      "a", "Path", " ", "  ", "\n", "\t", ":", ": ", " #", "#", "- ", "@ROOT_PATH@", "'", "\"",
      "\\", "yes", "Off", "~", "1", "0x1F", "2.5", "1:20", "\x01", "\r", "\xC3\xA4", "%", "!",
      "*", "&", "|", ">", "[", "]", "{", ",", "<<", "---", "null", ".nan",
      "http://u:p@h:3128", "quite a long run of words to push the text past the fold column"};
  std::string s;
  // Takes 0 to 5 pieces, so the empty text comes up too.
  for (int n = static_cast<int>(rng() % 6); n > 0; --n) s += pieces[rng() % std::size(pieces)];
  return s;
}

TEST(RenderConfigTest, RoundTripProperty) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 rng(42);
  for (int round = 0; round < 1000; ++round) {
    Config in;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) in.Common.Args.push_back(GeneratedText(rng));
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
      // The right side of the assignment is evaluated first, so the value is drawn before its
      // name. A name drawn twice just overwrites the earlier entry.
      in.Common.Env[GeneratedText(rng)] = GeneratedText(rng);
    }
    in.Common.AppPath = GeneratedText(rng);
    Value::Map app;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
      // The number at the end differs for each entry, which keeps the keys distinct even when the
      // texts are equal. None can clash with the "n" added below, as they all end in a digit.
      app.emplace_back(Value::Text(GeneratedText(rng) + std::to_string(n)),
                       Value::Text(GeneratedText(rng)));
    }
    // Ranges from -1073741824 to 3221225471, so negative numbers and numbers beyond 32-bit signed
    // integers both occur.
    app.emplace_back(Value::Text("n"), Value::Int(static_cast<std::int64_t>(rng()) - (1 << 30)));
    in.App = Value::MakeMap(std::move(app));
    auto [text, err] = RenderConfig(in);
    ASSERT_FALSE(err) << err.message();
    Config out;
    Error rerr = ReadConfig(text, out);
    // Prints the rendered text as well, since the generated input is not visible otherwise.
    ASSERT_FALSE(rerr) << rerr.message() << "\n" << text;
    ASSERT_EQ(out.Common.Args, in.Common.Args) << text;
    ASSERT_EQ(out.Common.Env, in.Common.Env) << text;
    ASSERT_EQ(out.Common.AppPath, in.Common.AppPath) << text;
    // Checked before the std::get calls below, which would throw if App held something else.
    ASSERT_TRUE(std::holds_alternative<Value>(out.App)) << text;
    // Rendering sorts the app keys while in.App keeps them as added, so this needs a comparison
    // that does not depend on entry order.
    ASSERT_EQ(std::get<Value>(out.App), std::get<Value>(in.App)) << text;
  }
}

TEST(HostileConfigTest, EndInClearErrors) {
  // Billion laughs under app: read as a shared tree, refused when rendered.
  std::string bomb = "a0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  // Each level lists the one before it nine times, so a12 stands for 9^13 texts, about 2.5
  // trillion, in a file of 13 short lines. Code that walks the expanded tree would not finish.
  for (int i = 1; i <= 12; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
    for (int k = 0; k < 8; ++k) bomb += ", " + prev;
    bomb += "]\n";
  }
  Outcome o = Load(bomb + "app: *a12\ncommon:\n  args: *a12\n");
  // One line per item of the list, each naming the shared node's line.
  EXPECT_EQ(o.read_error.substr(0, 70),
            "yaml: unmarshal errors:\n  line 12: cannot unmarshal !!seq into string\n");
  // The heading has no line break of its own and each of the nine items adds one in front.
  // ReadText rejects an item by its kind without going into it, so the size below does not matter.
  EXPECT_EQ(std::count(o.read_error.begin(), o.read_error.end(), '\n'), 9);
  o = Load(bomb + "app:\n  x: *a12\n");
  EXPECT_EQ(o.read_error, "");
  // rfind from position 0 tests how the text starts. The failure output is cut to 200 characters
  // because the text could be huge.
  EXPECT_EQ(o.rendered.rfind("yaml: value too large to write", 0), 0u) << o.rendered.substr(0, 200);

  struct Case {
    std::string file;
    // Only the start of the message is fixed here; what follows it may vary.
    std::string prefix;
  } const cases[] = {
      {"app: " + std::string(100000, '['), "yaml: line 1: exceeded max depth of "},
      {"common:\n  app_path: \"a\0b\"\n"s, "yaml: line 2: control characters are not allowed"},
      {"common:\n  app_path: \xC0\xAF\n", "yaml: line 2: invalid"},
      {"common:\n  app_path: '" + std::string(9 << 20, 'x') + "'\n", "yaml: input too large"},
  };
  // The rows exceed the nesting limit, hold a zero byte, hold the overlong UTF-8 form C0 AF, and
  // pass the size limit with 9 << 20 = 9437184 characters. The zero byte gets into its row only
  // through the s suffix; a plain literal would end there.
  for (const auto& c : cases) {
    o = Load(c.file);
    EXPECT_EQ(o.read_error.substr(0, c.prefix.size()), c.prefix) << o.read_error;
  }
}

}  // namespace
}  // namespace nomadkit
