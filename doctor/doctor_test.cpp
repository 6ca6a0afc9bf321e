// The doctor's pure checks: networks, host-only adapters, the machine's
// recorded paths, NO_PROXY, configuration hints, path traits and the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctor/cidr.h"
#include "doctor/config_hints.h"
#include "doctor/hostonlyifs.h"
#include "doctor/machine_paths.h"
#include "doctor/no_proxy.h"
#include "doctor/path_traits.h"
#include "doctor/report.h"

namespace doctor {
namespace {

TEST(CidrTest, Parse) {
  struct Case {
    const char* text;
    bool ok;
    const char* network;
  } cases[] = {
      {"192.168.99.1/24", true, "192.168.99.0/24"},
      {"10.0.0.1/8", true, "10.0.0.0/8"},
      {"0.0.0.0/0", true, "0.0.0.0/0"},
      {"192.168.99.100/32", true, "192.168.99.100/32"},
      {"192.168.99.1", false, ""},       {"192.168.99.1/33", false, ""},
      {"192.168.99/24", false, ""},      {"256.1.1.1/24", false, ""},
      {"1.2.3.4.5/24", false, ""},       {"192.168.99.1/", false, ""},
      {"a.b.c.d/24", false, ""},         {" 192.168.99.1/24", false, ""},
      {"192.168.099.1/24", true, "192.168.99.0/24"}, {"1..2.3/8", false, ""},
  };
  for (const Case& c : cases) {
    auto net = ParseCidr(c.text);
    ASSERT_EQ(net.has_value(), c.ok) << c.text;
    if (net) {
      EXPECT_EQ(FormatNetwork(*net), c.network) << c.text;
    }
  }
}

TEST(CidrTest, Overlap) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  } cases[] = {
      {"192.168.99.1/24", "192.168.99.200/24", true},   // same network, other hosts
      {"192.168.99.1/24", "192.168.0.0/16", true},      // inside a wider one
      {"192.168.0.5/16", "192.168.99.1/24", true},      // either order
      {"192.168.99.1/24", "192.168.100.1/24", false},   // neighbours
      {"192.168.99.1/24", "192.168.98.255/24", false},
      {"192.168.99.1/23", "192.168.98.1/24", true},     // .98.0/23 holds .98 and .99
      {"10.0.0.1/8", "192.168.99.1/24", false},
      {"0.0.0.0/0", "192.168.99.1/24", true},           // a default route covers everything
      {"192.168.99.100/32", "192.168.99.1/24", true},
      {"192.168.100.1/32", "192.168.99.1/24", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlap(*ParseCidr(c.a), *ParseCidr(c.b)), c.want) << c.a << " " << c.b;
  }
}

TEST(CidrTest, PrefixOfMask) {
  EXPECT_EQ(PrefixOfMask(*ParseIpv4("255.255.255.0")), 24);
  EXPECT_EQ(PrefixOfMask(*ParseIpv4("255.255.254.0")), 23);
  EXPECT_EQ(PrefixOfMask(*ParseIpv4("0.0.0.0")), 0);
  EXPECT_EQ(PrefixOfMask(*ParseIpv4("255.255.255.255")), 32);
  EXPECT_EQ(PrefixOfMask(*ParseIpv4("255.0.255.0")), std::nullopt);
}

TEST(HostOnlyIfsTest, Blocks) {
  const char* text =
      "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
      "GUID:            786f6276-656e-4074-8000-0a0027000000\r\n"
      "DHCP:            Disabled\r\n"
      "IPAddress:       192.168.99.1\r\n"
      "NetworkMask:     255.255.255.0\r\n"
      "IPV6Address:     fe80::a00:27ff:fe00:0\r\n"
      "\r\n"
      "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
      "IPAddress:       192.168.56.1\r\n"
      "NetworkMask:     255.255.255.0\r\n"
      "Name:            Third, no empty line before it\n"
      "IPAddress:       10.0.75.1\n"
      "\n\n"
      "GUID:            a block without a name\n";
  auto ifs = ParseHostOnlyIfs(text);
  ASSERT_EQ(ifs.size(), 3u);
  EXPECT_EQ(ifs[0].Name, "VirtualBox Host-Only Ethernet Adapter");
  EXPECT_EQ(ifs[0].IPAddress, "192.168.99.1");
  EXPECT_EQ(ifs[0].NetworkMask, "255.255.255.0");
  EXPECT_EQ(ifs[1].Name, "VirtualBox Host-Only Ethernet Adapter #2");
  EXPECT_EQ(ifs[1].IPAddress, "192.168.56.1");
  EXPECT_EQ(ifs[2].IPAddress, "10.0.75.1");
  EXPECT_EQ(ifs[2].NetworkMask, "");
  EXPECT_TRUE(ParseHostOnlyIfs("").empty());
}

// What docker-machine 0.16 writes, shortened to the recorded paths.
std::string MachineJson(const std::string& store) {
  std::string s = store;
  std::string esc;
  for (char c : s) esc += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return R"({"ConfigVersion": 3, "Driver": {"IPAddress": "192.168.99.100", "MachineName": "default",
    "StorePath": ")" + esc + R"(", "CPU": 1},
    "DriverName": "virtualbox",
    "HostOptions": {"Driver": "", "AuthOptions": {"CertDir": ")" + esc + R"(\\certs",
      "CaCertPath": ")" + esc + R"(\\certs\\ca.pem", "StorePath": ")" + esc + R"(\\machines\\default",
      "ServerCertPath": ")" + esc + R"(\\machines\\default\\server.pem"}},
    "Name": "default"})";
}

TEST(MachinePathsTest, RecordedPathsComparedWithTheStorage) {
  struct Case {
    const char* name;
    std::string recorded;
    std::string storage;
    size_t moved;
  } cases[] = {
      {"same place", "D:\\dt\\data\\storage", "D:\\dt\\data\\storage", 0},
      {"letter case and slashes differ", "d:/DT/data/storage", "D:\\dt\\data\\storage\\", 0},
      {"another drive letter", "E:\\dt\\data\\storage", "D:\\dt\\data\\storage", 4},
      {"another folder", "D:\\old\\data\\storage", "D:\\dt\\data\\storage", 4},
      {"a longer sibling is not inside", "D:\\dt\\data\\storage2", "D:\\dt\\data\\storage", 4},
  };
  for (const Case& c : cases) {
    auto [paths, err] = MachinePaths(MachineJson(c.recorded));
    ASSERT_FALSE(err) << c.name;
    ASSERT_EQ(paths.size(), 4u) << c.name;
    EXPECT_EQ(MovedPaths(paths, c.storage).size(), c.moved) << c.name;
  }
}

TEST(MachinePathsTest, KeysAndBrokenFiles) {
  auto [paths, err] = MachinePaths(MachineJson("E:\\s"));
  ASSERT_FALSE(err);
  std::vector<std::string> keys;
  for (const auto& p : paths) keys.push_back(p.Key + "=" + p.Value);
  EXPECT_EQ(keys, (std::vector<std::string>{"Driver.StorePath=E:\\s", "HostOptions.AuthOptions.StorePath=E:\\s\\machines\\default",
                                            "HostOptions.AuthOptions.CaCertPath=E:\\s\\certs\\ca.pem",
                                            "HostOptions.AuthOptions.CertDir=E:\\s\\certs"}));
  EXPECT_TRUE(MachinePaths("{not json").err);
  EXPECT_TRUE(MachinePaths("[]").err);
  EXPECT_TRUE(MachinePaths(R"({"Driver": 5, "HostOptions": {"AuthOptions": {"CertDir": 1}}})").value.empty());
}

TEST(NoProxyTest, Coverage) {
  const Ipv4Net net = *ParseCidr("192.168.99.1/24");
  struct Case {
    const char* no_proxy;
    bool want;
  } cases[] = {
      {"", false},
      {"localhost,127.0.0.1", false},
      {"*", true},
      {"localhost, 192.168.99.100", true},
      {"192.168.99.0/24", true},
      {"192.168.0.0/16,.corp", true},
      {"192.168.100.0/24", false},
      {"192.168.99.100.example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NoProxyCovers(c.no_proxy, net), c.want) << c.no_proxy;
}

// One file per hint: where the reading stops, only that one place can be
// told.
TEST(ConfigHintsTest, LinesAndKeysNeverValues) {
  struct Case {
    const char* yml;
    std::vector<std::string> want;
  } const cases[] = {
      {"common:\n  env:\n    DOCKER_PASSWORD: !s3cret\n    OTHER: '!quoted is fine'\n",
       {"line 3: the value of DOCKER_PASSWORD begins with !, which YAML reads as a tag"}},
      {"common:\n  env:\n    NOTE: #hidden\n  # a comment: !anything\n",
       {"line 3: the value of NOTE begins with #, which YAML reads as a comment"}},
      {"common:\n  env:\n    A: 1\n\tPLAIN: x\n", {"line 4: a tab in the indentation"}},
      {"common:\n  env:\n    HOME: @DATA_PATH@\n",
       {"line 3: the value of HOME begins with @, which YAML reads as a reserved character"}},
      {"common:\n  args:\n    - *nothing\n", {}},
      {"common:\n  env:\n    TOKEN: *Zq4ssWord\n",
       {"line 3: the value of TOKEN begins with *, which YAML reads as an alias"}},
      {"common:\n  env:\n    TOKEN: &s3cret\n",
       {"line 3: the value of TOKEN begins with &, which YAML reads as an anchor"}},
      {"common:\n  env:\n    A: &a x\n    B: *a\n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const LineHint& h : ConfigHints(nomadkit::ReadConfigBytes(c.yml))) {
      got.push_back(h.text);
      EXPECT_EQ(h.text.find("s3cret"), std::string::npos);
      EXPECT_EQ(h.fix.find("s3cret"), std::string::npos);
    }
    EXPECT_EQ(got, c.want) << c.yml;
  }
}

TEST(ConfigHintsTest, EmptyEnvValues) {
  const char* text =
      "common:\n"
      "  env:\n"
      "    DOCKER_PASSWORD: !s3cret\n"
      "    NOTE: #hidden\n"
      "    NOTHING:\n"
      "    QUOTED: ''\n"
      "    TILDE: ~\n"
      "    FINE: value\n";
  std::vector<std::string> got;
  for (const EmptyEnv& e : EmptyEnvValues(nomadkit::ReadConfigBytes(text))) {
    got.push_back(std::to_string(e.line) + " " + e.name);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"3 DOCKER_PASSWORD", "4 NOTE", "7 TILDE"}));
}

TEST(PathTraitsTest, Table) {
  struct Case {
    std::string path;
    bool blank, non_ascii, drive_root, network, long_path;
  } cases[] = {
      {"D:\\DockerToolbox", false, false, false, false, false},
      {"C:\\Program Files\\dt", true, false, false, false, false},
      {"D:\\Werkzeug\\B\xC3\xBCro", false, true, false, false, false},
      {"D:\\", false, false, true, false, false},
      {"\\\\server\\share\\dt", false, false, false, true, false},
      {"D:\\" + std::string(147, 'a'), false, false, false, false, false},
      {"D:\\" + std::string(148, 'a'), false, false, false, false, true},
      // Characters, not bytes: 75 two-byte letters are 78 characters.
      {"D:\\" + [] { std::string s; for (int i = 0; i < 75; ++i) s += "\xC3\xBC"; return s; }(), false, true, false, false, false},
  };
  for (const Case& c : cases) {
    PathTraits t = TraitsOf(c.path);
    EXPECT_EQ(t.blank, c.blank) << c.path;
    EXPECT_EQ(t.non_ascii, c.non_ascii) << c.path;
    EXPECT_EQ(t.drive_root, c.drive_root) << c.path;
    EXPECT_EQ(t.network, c.network) << c.path;
    EXPECT_EQ(t.long_path, c.long_path) << c.path;
  }
}

TEST(ReportTest, TextAlignedWithFailuresFirstInTheSummary) {
  Report r;
  r.version = "1.0.0";
  r.root = "D:\\dt";
  Check a{"Layout", {}};
  a.Ok("all there");
  Check b{"Configuration", {}};
  b.Warn("line 2: unknown key \"cpus\"", "did you mean cpu?");
  b.Warn("line 3: other", "fix it");
  Check c{"VirtualBox", {}};
  c.Fail("VirtualBox not found", "Install VirtualBox.");
  r.checks = {a, b, c};
  EXPECT_EQ(FormatText(r),
            "quayshell-doctor 1.0.0 in D:\\dt\n"
            "\n"
            "  ok    Layout              all there\n"
            "  warn  Configuration       line 2: unknown key \"cpus\" (+1 more)\n"
            "  FAIL  VirtualBox          VirtualBox not found\n"
            "\n"
            "1 problem, 2 warnings:\n"
            "  FAIL  VirtualBox: VirtualBox not found\n"
            "        fix: Install VirtualBox.\n"
            "  warn  Configuration: line 2: unknown key \"cpus\"\n"
            "        fix: did you mean cpu?\n"
            "  warn  Configuration: line 3: other\n"
            "        fix: fix it\n");
  EXPECT_EQ(ExitStatus(r), 1);
  r.checks = {a};
  EXPECT_EQ(ExitStatus(r), 0);
  EXPECT_NE(FormatText(r).find("\nEverything looks fine.\n"), std::string::npos);
}

TEST(ReportTest, Json) {
  Report r;
  r.version = "1.0.0";
  r.root = "D:\\dt";
  Check b{"Proxy", {}};
  b.Warn("w \"q\"\t\x01", "f");
  r.checks = {b, Check{"Empty", {}}};
  EXPECT_EQ(FormatJson(r),
            "{\n"
            "  \"program\": \"quayshell-doctor\",\n"
            "  \"version\": \"1.0.0\",\n"
            "  \"root\": \"D:\\\\dt\",\n"
            "  \"verdict\": \"warn\",\n"
            "  \"checks\": [\n"
            "    {\n"
            "      \"name\": \"Proxy\",\n"
            "      \"verdict\": \"warn\",\n"
            "      \"findings\": [\n"
            "        {\n"
            "          \"verdict\": \"warn\",\n"
            "          \"text\": \"w \\\"q\\\"\\t\\u0001\",\n"
            "          \"fix\": \"f\"\n"
            "        }\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"Empty\",\n"
            "      \"verdict\": \"ok\",\n"
            "      \"findings\": []\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

}  // namespace
}  // namespace doctor
