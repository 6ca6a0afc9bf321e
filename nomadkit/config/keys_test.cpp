// Keys that the reading passes over, and the "did you mean" choice.
#include "nomadkit/config/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nomadkit/testing/neutral_record.h"

namespace nomadkit {
namespace {

std::string Show(const std::vector<KeyIssue>& issues) {
  std::string out;
  for (const KeyIssue& k : issues) {
    out += std::to_string(k.line) + " " + (k.kind == KeyIssue::Kind::kWrongCase ? "case " : "unknown ") +
           k.section + ":" + k.key + "->" + k.suggestion + "\n";
  }
  return out;
}

TEST(KeyIssuesTest, Table) {
  struct Case {
    const char* name;
    const char* yml;
    const char* want;
  } cases[] = {
      {"all known, app keys in any case", "common:\n  env: {A: b}\napp:\n  TITLE: x\n  Window:\n    Width: 1\n", ""},
      {"unknown app key with a near one", "app:\n  titel: x\n  retrys: 2\n",
       "2 unknown app:titel->title\n3 unknown app:retrys->retries\n"},
      {"nested record", "app:\n  window:\n    widht: 1\n    depth: 2\n",
       "3 unknown app.window:widht->width\n4 unknown app.window:depth->\n"},
      {"frame keys match only as written", "Common:\n  args: []\ncommon:\n  Env: {}\n  app-path: x\n",
       "1 case :Common->common\n4 case common:Env->env\n5 unknown common:app-path->app_path\n"},
      {"unknown top key", "apps:\n  title: x\nlogging: 1\n", "1 unknown :apps->app\n3 unknown :logging->\n"},
      {"env names are free, a key given twice is reported twice",
       "common:\n  env:\n    ANYTHING: 1\n  argz: []\n  argz: []\n",
       "4 unknown common:argz->args\n5 unknown common:argz->args\n"},
      {"merge keys are no keys", "base: &b {title: x}\napp:\n  <<: *b\n", "1 unknown :base->\n"},
      {"a record given a text is not looked into", "app:\n  window: 5\n", ""},
      {"not YAML", "app:\n\ttitle: x\n", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    testutil::NeutralRecord record;
    EXPECT_EQ(Show(FindKeyIssues(ReadConfigBytes(c.yml), &record)), c.want) << c.name;
  }
}

TEST(KeyIssuesTest, WithoutRecordTheAppSectionIsNotLookedInto) {
  EXPECT_EQ(Show(FindKeyIssues(ReadConfigBytes("app:\n  whatever: 1\n"), nullptr)), "");
}

TEST(NearestTest, Table) {
  const std::vector<std::string> keys = {"name", "host_cidr", "cpu", "ram", "disk", "shared_name",
                                         "on_exit_stop", "on_exit_remove"};
  struct Case {
    const char* key;
    const char* want;
  } cases[] = {
      {"cpus", "cpu"},           {"CPUS", "cpu"},         {"nmae", "name"},
      {"hostcidr", "host_cidr"}, {"host-cidr", "host_cidr"}, {"on_exit_stp", "on_exit_stop"},
      {"memory", ""},            {"rm", "ram"},           {"x", ""},
      {"shared", ""},            {"on_exit_remov", "on_exit_remove"},
      // Four characters take one edit at most, five take two.
      {"dsik", "disk"},          {"dxsx", ""},            {"nmaex", "name"},
  };
  for (const Case& c : cases) EXPECT_EQ(Nearest(c.key, keys), c.want) << c.key;
}

TEST(EditDistanceTest, Table) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t want;
  } cases[] = {
      {"", "", 0}, {"abc", "", 3}, {"", "ab", 2}, {"cpu", "CPU", 0}, {"cpu", "cpus", 1},
      {"nmae", "name", 1}, {"kitten", "sitting", 3}, {"ca", "abc", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(EditDistance(c.a, c.b), c.want) << c.a << " " << c.b;
}

}  // namespace
}  // namespace nomadkit
