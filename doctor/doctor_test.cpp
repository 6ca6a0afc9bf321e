// The doctor's pure checks: networks, host-only adapters, the machine's
// recorded paths, NO_PROXY, configuration hints, path traits and the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctor/boot2docker_image.h"
#include "doctor/certificate.h"
#include "doctor/testdata/certificates.h"
#include "doctor/testdata/vbox_formats.h"
#include "doctor/cidr.h"
#include "doctor/config_hints.h"
#include "doctor/dhcpservers.h"
#include "doctor/hostonlyifs.h"
#include "doctor/machine_name.h"
#include "doctor/machine_paths.h"
#include "doctor/machine_record.h"
#include "doctor/no_proxy.h"
#include "doctor/path_traits.h"
#include "doctor/rsa_signature.h"
#include "doctor/sha256.h"
#include "doctor/report.h"
#include "doctor/vbox_log.h"
#include "doctor/vbox_output.h"
#include "doctor/views.h"

namespace doctor {
namespace {

namespace vbox = testdata::vbox;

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
    // Stops at the first row whose acceptance differs, naming its text; the rows meant to be
    // refused have no network to compare.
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
    // Both results are dereferenced unchecked, so a new row must hold two valid CIDR texts.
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

// A block may end at an empty line or at the next Name line, and line ends may be CRLF or LF. The
// last block has a GUID but no name and must not become a fourth adapter.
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
  // An assertion and not an expectation, because the lines below index into the vector.
  ASSERT_EQ(ifs.size(), 3u);
  EXPECT_EQ(ifs[0].Name, "VirtualBox Host-Only Ethernet Adapter");
  EXPECT_EQ(ifs[0].IPAddress, "192.168.99.1");
  EXPECT_EQ(ifs[0].NetworkMask, "255.255.255.0");
  EXPECT_EQ(ifs[1].Name, "VirtualBox Host-Only Ethernet Adapter #2");
  EXPECT_EQ(ifs[1].IPAddress, "192.168.56.1");
  EXPECT_EQ(ifs[2].IPAddress, "10.0.75.1");
  // A field its block lacks stays empty and does not take over the mask of the block before.
  EXPECT_EQ(ifs[2].NetworkMask, "");
  EXPECT_TRUE(ParseHostOnlyIfs("").empty());
}

TEST(HostOnlyIfsTest, DuplicatesStatusAndALastBlockWithoutAnEmptyLine) {
  // Two adapters of one name, as a failed creation leaves them; the output
  // ends without the empty line after the last block.
  const char* text =
      "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
      "IPAddress:       192.168.99.1\r\n"
      "NetworkMask:     255.255.255.0\r\n"
      "Status:          Up\r\n"
      "\r\n"
      "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
      "IPAddress:       192.168.56.1\r\n"
      "NetworkMask:     255.255.255.0\r\n"
      "Status:          Down";
  auto ifs = ParseHostOnlyIfs(text);
  ASSERT_EQ(ifs.size(), 2u);
  // Adapters of the same name stay two entries, told apart by their addresses; merging them would
  // hide the second one.
  EXPECT_EQ(ifs[0].Name, ifs[1].Name);
  EXPECT_EQ(ifs[0].Status, "Up");
  EXPECT_EQ(ifs[1].IPAddress, "192.168.56.1");
  // The text stops right after "Down", so the last line and the last block have to be completed at
  // the end of the input.
  EXPECT_EQ(ifs[1].Status, "Down");
  // One block alone, with a line end but no empty line.
  auto one = ParseHostOnlyIfs("Name: vboxnet0\nIPAddress: 10.0.0.1\n");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].IPAddress, "10.0.0.1");
}

// Every version's list as VBoxManage writes it: two adapters, each block
// ending with its VBoxNetworkName; an adapter Windows no longer lists reads
// 0.0.0.0 with the status Unknown.
TEST(HostOnlyIfsTest, EveryVersionsOwnOutput) {
  // The same expectations run over the lists of 5.2, 6.0, 6.1 and 7.0, so a change made for one
  // version's format shows here when it breaks another's.
  for (const char* text : {vbox::kListHostonlyifs52, vbox::kListHostonlyifs60, vbox::kListHostonlyifs61,
                           vbox::kListHostonlyifs70}) {
    auto ifs = ParseHostOnlyIfs(text);
    ASSERT_EQ(ifs.size(), 2u) << text;
    EXPECT_EQ(ifs[1].Name, "VirtualBox Host-Only Ethernet Adapter #2");
    EXPECT_EQ(ifs[1].IPAddress, "192.168.99.1");
    EXPECT_EQ(ifs[1].Status, "Up");
    EXPECT_EQ(ifs[1].NetworkName, "HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2");
    // The adapter has a real address and the status Up, so it must not be taken for one that
    // Windows has dropped.
    EXPECT_FALSE(AbsentFromWindows(ifs[1]));
  }
  // Translated labels are read by their place in the block.
  auto ru = ParseHostOnlyIfs(vbox::kListHostonlyifs70Ru);
  // One adapter is expected, and the checks below cover its name, address, mask and network name,
  // the fields found without help from an English label.
  ASSERT_EQ(ru.size(), 1u);
  EXPECT_EQ(ru[0].Name, "VirtualBox Host-Only Ethernet Adapter #2");
  EXPECT_EQ(ru[0].IPAddress, "192.168.99.1");
  EXPECT_EQ(ru[0].NetworkMask, "255.255.255.0");
  EXPECT_EQ(ru[0].NetworkName, "HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2");
  auto ifs = ParseHostOnlyIfs(vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses);
  ASSERT_EQ(ifs.size(), 2u);
  // Absence is judged adapter by adapter: the first of the same list is still present.
  EXPECT_FALSE(AbsentFromWindows(ifs[0]));
  EXPECT_TRUE(AbsentFromWindows(ifs[1]));
  EXPECT_EQ(ifs[1].Status, "Unknown");
}

// Both forms of the list: 6.0's (as 5.2's) and 6.1's with its options.
TEST(DhcpServersTest, BothForms) {
  // The two forms spell the keys differently, "IP" and "Dhcpd IP" for example, yet must fill the
  // same fields with the same values.
  for (const char* text : {vbox::kListDhcpservers60, vbox::kListDhcpservers61}) {
    auto servers = ParseDhcpServers(text);
    ASSERT_EQ(servers.size(), 1u) << text;
    EXPECT_EQ(servers[0].NetworkName, "HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2");
    EXPECT_EQ(servers[0].IP, "192.168.99.6");
    EXPECT_EQ(servers[0].NetworkMask, "255.255.255.0");
    EXPECT_EQ(servers[0].LowerIP, "192.168.99.100");
    EXPECT_EQ(servers[0].UpperIP, "192.168.99.254");
    // Enabled starts out false, so this shows that the line was read and its value was "Yes".
    EXPECT_TRUE(servers[0].Enabled);
  }
  // Joins a 6.1 list and a 6.0 list: the second NetworkName line has to open a new server even
  // after the first one's indented options.
  auto two = ParseDhcpServers(std::string(vbox::kListDhcpservers61) + "\r\n" + vbox::kListDhcpservers60);
  ASSERT_EQ(two.size(), 2u);
  // Read from the second server, which shows that later keys go to the block opened last.
  EXPECT_EQ(two[1].LowerIP, "192.168.99.100");
  EXPECT_TRUE(ParseDhcpServers("").empty());
}

TEST(VBoxOutputTest, Version) {
  // The third row has a warning in front of the version, so the parser cannot count on the first
  // line; the first two differ in whether a line end follows.
  struct Case {
    const char* out;
    int major, minor;
    const char* text;
  } cases[] = {
      {"6.1.26r145957\r\n", 6, 1, "6.1.26r145957"},
      {"5.2.44r139111", 5, 2, "5.2.44r139111"},
      {"WARNING: The vboxdrv kernel module is not loaded.\n7.0.10r158379\n", 7, 0, "7.0.10r158379"},
  };
  for (const Case& c : cases) {
    auto v = ParseVBoxVersion(c.out);
    ASSERT_TRUE(v) << c.out;
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->text, c.text);
  }
  // Builds with a suffix keep it in the text while the numbers leave it out:
  // "6.1.38_Debianr153438" is 6, 1, 38, and "7.0.0_BETA1r153351" has patch 0.
  const struct {
    const char* out;
    int major, minor, patch;
    const char* text;
  } real[] = {
      {vbox::kVersion52, 5, 2, 44, "5.2.44r139111"},
      {vbox::kVersion60, 6, 0, 24, "6.0.24r139119"},
      {vbox::kVersion61, 6, 1, 26, "6.1.26r145957"},
      {vbox::kVersion61Ose, 6, 1, 26, "6.1.26_OSEr145957"},
      {vbox::kVersion61Debian, 6, 1, 38, "6.1.38_Debianr153438"},
      {vbox::kVersion70Beta, 7, 0, 0, "7.0.0_BETA1r153351"},
      {vbox::kVersion70, 7, 0, 10, "7.0.10r158379"},
  };
  for (const auto& c : real) {
    auto v = ParseVBoxVersion(c.out);
    ASSERT_TRUE(v) << c.out;
    // Folds the three numbers into one, 6.1.26 into 60126, which stays unambiguous while minor and
    // patch are below 100.
    EXPECT_EQ(v->major * 10000 + v->minor * 100 + v->patch, c.major * 10000 + c.minor * 100 + c.patch) << c.out;
    EXPECT_EQ(v->text, c.text);
  }
  // The support driver's service was renamed in 6.1.34.
  EXPECT_EQ(SupportDriverOf(ParseVBoxVersion("6.1.32r149290")), "VBoxDrv");
  // 6.1.32 and 6.1.34 stand on the two sides of the change, so the patch number has to take part
  // in the comparison; major and minor are equal.
  EXPECT_EQ(SupportDriverOf(ParseVBoxVersion("6.1.34r150636")), "VBoxSup");
  EXPECT_EQ(SupportDriverOf(ParseVBoxVersion(vbox::kVersion52)), "VBoxDrv");
  EXPECT_EQ(SupportDriverOf(ParseVBoxVersion(vbox::kVersion70)), "VBoxSup");
  // Without a version there is no telling which of the two names applies, so the answer is empty.
  EXPECT_EQ(SupportDriverOf(std::nullopt), "");
  // Output that holds an error message and no version must give nullopt, not a version of zeros.
  EXPECT_FALSE(ParseVBoxVersion("VBoxManage: error: unknown\n"));
  EXPECT_FALSE(ParseVBoxVersion(""));
}

// The name reaches to the last quote before the UUID, since names may hold quotes themselves, and
// the UUID comes without its braces. The line "garbage" has neither and is left out, so four lines
// give three machines.
TEST(VBoxOutputTest, VmList) {
  auto vms = ParseVmList(
      "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n"
      "\"<inaccessible>\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\r\n"
      "\"a \"quoted\" name\" {11111111-2222-3333-4444-555555555555}\n"
      "garbage\n");
  ASSERT_EQ(vms.size(), 3u);
  EXPECT_EQ(vms[0].name, "default");
  EXPECT_EQ(vms[0].uuid, "5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11");
  // The placeholder for an unreadable machine is kept as its name, and its entry stays in the
  // list.
  EXPECT_EQ(vms[1].name, "<inaccessible>");
  EXPECT_EQ(vms[2].name, "a \"quoted\" name");
  EXPECT_TRUE(ParseVmList("").empty());
  // A machine VirtualBox cannot read, in 6.1 and in 7.0's Russian.
  for (const char* text : {vbox::kListVms61, vbox::kListVms70Ru}) {
    auto listed = ParseVmList(text);
    ASSERT_EQ(listed.size(), 2u) << text;
    // The first machine of each list is readable, so the flag has to come from the entry and not
    // from the list as a whole.
    EXPECT_FALSE(listed[0].inaccessible);
    EXPECT_TRUE(listed[1].inaccessible);
    // The UUID is read for an unreadable machine too, which leaves a way to identify it when its
    // name is gone.
    EXPECT_EQ(listed[1].uuid, "0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c");
  }
}

TEST(VBoxOutputTest, RealShowVmInfoAndSettingsFile) {
  auto v = ParseMachineReadable(vbox::kShowvminfoMachinereadable61);
  EXPECT_EQ(v["CfgFile"], "D:\\dt\\data\\storage\\machines\\default\\default\\default.vbox");
  EXPECT_EQ(v["LogFldr"], "D:\\dt\\data\\storage\\machines\\default\\default\\Logs");
  EXPECT_EQ(v["VMState"], "poweroff");
  // Numbers are handed on as text, unconverted.
  EXPECT_EQ(v["memory"], "1024");
  // Medium paths are written without escapes.
  EXPECT_EQ(v["SATA-1-0"], "D:\\dt\\data\\storage\\machines\\default\\disk.vmdk");
  // An inaccessible machine still yields a map with its name, so callers can recognise it by that.
  EXPECT_EQ(ParseMachineReadable(vbox::kShowvminfoMachinereadableInaccessible61)["name"], "<inaccessible>");
  // The value runs from the label to the end of its line without the blanks around it: two
  // trailing blanks and the \r are dropped from the path here.
  EXPECT_EQ(LabelledValue("Name:            <inaccessible!>\r\nUUID:            0b3c\r\n"
                          "Config file:     E:\\dt\\a.vbox  \r\nAccess error details:\r\n",
                          "Config file:"),
            "E:\\dt\\a.vbox");
  // A missing label gives an empty text, the same as a label with nothing behind it would.
  EXPECT_EQ(LabelledValue("UUID: x\n", "Config file:"), "");
  // The sample breaks off after the Machine tag, so the UUID must be found without a complete XML
  // document, and it comes back without braces.
  EXPECT_EQ(VboxFileUuid("<?xml version=\"1.0\"?>\n<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.16-windows\">\n"
                         "  <Machine uuid=\"{5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\" name=\"default\" OSType=\"Linux26_64\">\n"),
            "5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11");
  // "<MachineRegistry" begins with the letters of "<Machine" but is a different element, and it
  // has no UUID to give.
  EXPECT_EQ(VboxFileUuid("<VirtualBox><MachineRegistry/>"), "");
}

TEST(VBoxOutputTest, MachineReadable) {
  // VirtualBox 6 escapes backslashes and quotes in values; numbers stand
  // without quotes; some keys are quoted themselves.
  auto v = ParseMachineReadable(
      "name=\"default\"\r\n"
      "CfgFile=\"D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox\"\r\n"
      "memory=1024\r\n"
      "hostonlyadapter2=\"VirtualBox Host-Only Ethernet Adapter #2\"\r\n"
      "\"SATA-0-0\"=\"D:\\\\dt\\\\disk.vmdk\"\r\n"
      "description=\"say \\\"hi\\\"\"\r\n"
      "VMState=\"aborted\"");
  EXPECT_EQ(v["name"], "default");
  // Each doubled backslash of the output comes back as a single one.
  EXPECT_EQ(v["CfgFile"], "D:\\dt\\data\\storage\\machines\\default\\default\\default.vbox");
  EXPECT_EQ(v["memory"], "1024");
  EXPECT_EQ(v["hostonlyadapter2"], "VirtualBox Host-Only Ethernet Adapter #2");
  // The quotes around the key are removed, so it is looked up under its bare name.
  EXPECT_EQ(v["SATA-0-0"], "D:\\dt\\disk.vmdk");
  // An escaped quote inside the value must not end it: the text goes on to the last quote of the
  // line.
  EXPECT_EQ(v["description"], "say \"hi\"");
  // The last line has no line end and must still be read.
  EXPECT_EQ(v["VMState"], "aborted");
  // VirtualBox 5 wrote paths unescaped.
  EXPECT_EQ(ParseMachineReadable("CfgFile=\"C:\\Users\\a.vbox\"")["CfgFile"], "C:\\Users\\a.vbox");
}

// Both the second line and the last contain the word "error" without being wanted, so the choice
// must rest on more than that word.
TEST(VBoxLogTest, LastErrorLines) {
  const char* log =
      "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
      "00:00:00.500000 Bad ideas are not errors\r\n"
      "00:00:00.652000 VMSetError: D:\\VBox\\src\\VBox\\VMM\\VMMR3\\VMM.cpp(646) int __cdecl VMMR3InitR0(struct VM *); rc=VERR_VMX_NO_VMX\r\n"
      "00:00:00.652010 VMSetError: VT-x is not available\r\n"
      "00:00:00.660000 Power up failed (vrc=VERR_VMX_NO_VMX, rc=E_FAIL (0X80004005))\r\n"
      "00:00:00.700000 GUI: Aborting startup due to power up progress error\r\n";
  // The limit keeps the last lines that match, in the order of the log: with 2 the earlier
  // VMSetError line with the source path is not among them.
  auto lines = LastErrorLines(log, 2);
  ASSERT_EQ(lines.size(), 2u);
  // The time at the front of the line is cut off.
  EXPECT_EQ(lines[0], "VMSetError: VT-x is not available");
  EXPECT_EQ(lines[1], "Power up failed (vrc=VERR_VMX_NO_VMX, rc=E_FAIL (0X80004005))");
  // A log in which the machine merely starts and powers off has no error lines, and the result is
  // empty.
  EXPECT_TRUE(LastErrorLines("00:00:00.1 VirtualBox VM 6.1\n00:00:05.0 Changing the VM state from 'RUNNING' to 'POWERING_OFF'\n").empty());
  // The hardening log's lines begin with the process and thread ids; the
  // explanation after its fatal line has none.
  auto hardening = LastErrorLines(vbox::kVboxhardening61DriverNotLoaded, 5);
  // Five lines are asked for and three are there, so the number is an upper limit.
  ASSERT_EQ(hardening.size(), 3u);
  EXPECT_EQ(hardening[0], "Error -101 in supR3HardenedWinReSpawn! (enmWhat=3)");
  EXPECT_EQ(hardening[1], "NtCreateFile(\\Device\\VBoxDrvStub) failed: 0xc0000034 STATUS_OBJECT_NAME_NOT_FOUND (0 retries)");
  // Compares the first 39 characters, exactly the length of the expected text; change the two
  // together.
  EXPECT_EQ(hardening[2].substr(0, 39), "Driver is probably stuck stopping/start");
}

// What each log VirtualBox writes on a failed start points at, and the
// notes of a good start that are no failure.
TEST(VBoxLogTest, ClassifiedFromTheLogsVirtualBoxWrites) {
  // A row gives both logs, either of which may be empty, as a failed start may leave its reason in
  // one of them. Where several signs meet, the more telling one must win: the AMD-V row also names
  // VERR_NEM_NOT_AVAILABLE and still counts as kVirtualization, while that code alone gives
  // kHypervisor. In the same way a hardening error gives kHardening, but kDriverStopped when the
  // log shows the driver as the cause.
  const struct {
    const char* name;
    std::string vbox_log;
    std::string hardening_log;
    StartFailure want;
  } cases[] = {
      {"VT-x disabled in the BIOS (6.1, NEM tried: no hypervisor partition)", vbox::kVboxLog61VtxDisabled, "",
       StartFailure::kVirtualization},
      {"Hyper-V holds VT-x, no Windows Hypervisor Platform (6.1)", vbox::kVboxLog61HypervNoVmx, "",
       StartFailure::kHyperVNoPlatform},
      {"Hyper-V's root under 5.2", vbox::kVboxLog52HypervRoot, "", StartFailure::kHyperVRawMode},
      {"no network filter on the adapter", vbox::kVboxLog61IntnetFltNotFound, "", StartFailure::kNetworkFilter},
      {"the driver stopped", "", vbox::kVboxhardening61DriverNotLoaded, StartFailure::kDriverStopped},
      {"a good start's hardening notes", "00:00:00.1 VirtualBox VM 6.1.26\r\n",
       vbox::kVboxhardening61NonfatalLinesOfAGoodStart, StartFailure::kNone},
      {"the hardening stopped the process for another reason", "",
       "1a4.2aa0: Error -5640 in supR3HardenedWinReSpawn! (enmWhat=5)\r\n", StartFailure::kHardening},
      {"VT-x locked off", "Power up failed (vrc=VERR_VMX_MSR_LOCKING_FAILED, rc=E_FAIL)\r\n", "",
       StartFailure::kVtxNotEnabled},
      {"VT-x not switched on", "Power up failed (vrc=VERR_VMX_MSR_VMX_ENABLE_FAILED, rc=E_FAIL)\r\n", "",
       StartFailure::kVtxNotEnabled},
      {"VT-x with TXT", "Power up failed (vrc=VERR_VMX_MSR_SMX_VMX_ENABLE_FAILED, rc=E_FAIL)\r\n", "",
       StartFailure::kVtxWithTxt},
      {"an unknown processor", "Power up failed (vrc=VERR_UNSUPPORTED_CPU, rc=E_FAIL)\r\n", "",
       StartFailure::kUnsupportedCpu},
      {"AMD-V missing, no hypervisor partition",
       "VMSetError: Not in a hypervisor partition (HVP=0) (VERR_NEM_NOT_AVAILABLE).\r\n"
       "Power up failed (vrc=VERR_SVM_NO_SVM, rc=E_FAIL)\r\n",
       "", StartFailure::kVirtualization},
      {"the driver's component missing", "Power up failed (vrc=VERR_SUPDRV_COMPONENT_NOT_FOUND, rc=E_FAIL)\r\n", "",
       StartFailure::kDriver},
      {"NEM alone", "Power up failed (vrc=VERR_NEM_NOT_AVAILABLE, rc=E_FAIL)\r\n", "", StartFailure::kHypervisor},
      {"nothing", "", "", StartFailure::kNone},
  };
  for (const auto& c : cases) {
    // The row's name goes into the message, since the logs are too long to tell the rows apart.
    EXPECT_EQ(ClassifyStartFailure(c.vbox_log, c.hardening_log), c.want) << c.name;
  }
  // Notes of a good start must count neither as a stop nor as error lines; otherwise a healthy
  // machine would be reported as failed.
  EXPECT_FALSE(HardeningStopped(vbox::kVboxhardening61NonfatalLinesOfAGoodStart));
  EXPECT_TRUE(LastErrorLines(vbox::kVboxhardening61NonfatalLinesOfAGoodStart).empty());
  EXPECT_TRUE(HardeningStopped(vbox::kVboxhardening61DriverNotLoaded));
  EXPECT_TRUE(PowerUpFailed(vbox::kVboxLog61HypervNoVmx));
  // The name is expected with its "#2", without which it would be that of another adapter.
  EXPECT_EQ(AdapterWithoutFilter(vbox::kVboxLog61IntnetFltNotFound), "VirtualBox Host-Only Ethernet Adapter #2");
  // This log records a failure of another kind, so there is no adapter to name.
  EXPECT_EQ(AdapterWithoutFilter(vbox::kVboxLog61VtxDisabled), "");
}

// Goes through the whole path from PEM text to dates and names on a server certificate.
TEST(CertificateTest, DatesAndNames) {
  const char* pem = testdata::kServerPem;
  auto [cert, err] = ParseCertificatePem(pem);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(FormatDate(cert.not_before), "2026-12-16");
  // 2026-12-16 to 2029-12-16 is 365 + 366 + 365 = 1096 days, with 2028 a leap year; 16 fewer is
  // 1080, which ends on 2029-11-30.
  EXPECT_EQ(cert.not_after - cert.not_before, 1080LL * 86400);
  std::int64_t after = 0;
  // The same end once more from its text, so the certificate's walk and the time parser are
  // checked against each other.
  ASSERT_TRUE(ParseAsn1Time("291130225347Z", false, &after));
  EXPECT_EQ(cert.not_after, after);
  // Compared with ParseIpv4's result, which ties the byte order of certificate addresses to that
  // of cidr.h.
  EXPECT_EQ(cert.ip_addresses, std::vector<std::uint32_t>{*ParseIpv4("192.168.99.100")});
  EXPECT_EQ(cert.dns_names, std::vector<std::string>{"localhost"});
  // Without a BEGIN line PemDer already returns nullopt.
  EXPECT_TRUE(ParseCertificatePem("no certificate").err);
  EXPECT_TRUE(ParseCertificatePem("-----BEGIN CERTIFICATE-----\n!!!\n-----END CERTIFICATE-----\n").err);
  // "MIIB" decodes to 30 82 01: a SEQUENCE whose length announces two bytes while one is there, so
  // Take refuses it.
  EXPECT_TRUE(ParseCertificatePem("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n").err);
}

// Signatures as docker-machine makes them: a CA's own, the server's by the
// CA, and what a CA of the same name that did not sign it, a changed byte
// or a key of another kind make of them. The names alone would not tell the
// two CAs apart.
TEST(CertificateTest, SignedBy) {
  using testdata::kCaPem, testdata::kOtherCaPem, testdata::kServerPem, testdata::kOtherServerPem;
  // A letter of the server's key (within its signed part) changed.
  std::string changed = kServerPem;
  // Finds the end of the first base64 line and goes 200 characters on. The place must hold a
  // letter: overwriting a line break would test the decoding instead of the signature.
  const std::size_t key_line = changed.find('\n', changed.find("MII")) + 200;
  // Picks B where an A stands, so the letter changes in either case.
  changed[key_line] = changed[key_line] == 'A' ? 'B' : 'A';
  // kNo means that a check was made and failed, kUnknown that none was possible. The EC issuer
  // leaves the modulus empty, the ECDSA certificate has another algorithm, and the plain text has
  // no DER; these three must not come out as kNo.
  const struct {
    const char* name;
    std::string cert;
    const char* issuer;
    Signed want;
  } cases[] = {
      {"the CA itself", kCaPem, kCaPem, Signed::kYes},
      {"the server by its CA", kServerPem, kCaPem, Signed::kYes},
      {"the server by the other CA", kServerPem, kOtherCaPem, Signed::kNo},
      {"the other server by its CA", kOtherServerPem, kOtherCaPem, Signed::kYes},
      {"the other server by the first CA", kOtherServerPem, kCaPem, Signed::kNo},
      {"a letter of the signed part changed", changed, kCaPem, Signed::kNo},
      {"the server by a certificate with an EC key", kServerPem, testdata::kExpiredPem, Signed::kUnknown},
      {"an ECDSA signature", testdata::kExpiredPem, kCaPem, Signed::kUnknown},
      {"no certificate", "no certificate", kCaPem, Signed::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(SignedBy(c.cert, c.issuer), c.want) << c.name;
}

// Checks the hash against known digests first, then the signature check with one input spoiled at
// a time.
TEST(CertificateTest, Sha256AndMalformedRsaInput) {
  auto hex = [](const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned, so a byte such as 0xE3 gives the indexes 14 and 3 and not a
    // negative one.
    for (unsigned char b : bytes) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out;
  };
  // FIPS 180-4's examples and the lengths where the padding takes a second block.
  EXPECT_EQ(hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // The padding needs at least 9 bytes, one marker and eight for the length: 55 + 9 = 64 still
  // fits one block.
  EXPECT_EQ(hex(Sha256(std::string(55, 'a'))), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  // 56 + 9 = 65 is one byte too many and takes a second block.
  EXPECT_EQ(hex(Sha256(std::string(56, 'a'))), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  // A message that fills its block exactly is followed by a block of padding alone.
  EXPECT_EQ(hex(Sha256(std::string(64, 'a'))), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
  const auto der = PemDer(testdata::kCaPem);
  ASSERT_TRUE(der);
  SignedParts ca;
  ASSERT_TRUE(ReadSignedParts(*der, &ca));
  EXPECT_EQ(ca.modulus.size(), 257u);  // 2048 bits and DER's leading zero
  // The length is given because the middle byte is zero, where a plain literal would end. The
  // number is 65537.
  EXPECT_EQ(ca.exponent, std::string_view("\x01\x00\x01", 3));
  // Views into der, which therefore has to live to the end of the test.
  const std::string_view n = ca.modulus, e = ca.exponent;
  const std::string signature(ca.signature);
  // The certificate is signed with its own key, so this must succeed; it is the baseline for the
  // refusals below.
  EXPECT_TRUE(RsaSha256Verifies(n, e, ca.signed_part, signature));
  EXPECT_FALSE(RsaSha256Verifies(n, e, ca.signed_part, signature.substr(1)));  // shorter than the modulus
  // 256 bytes of FF are 2^2048 - 1, the largest number of that length, which no 2048-bit modulus
  // exceeds.
  EXPECT_FALSE(RsaSha256Verifies(n, e, ca.signed_part, std::string(signature.size(), '\xff')));  // not below it
  // An empty modulus with an equally empty signature must be refused and not pass as a pair of
  // matching lengths.
  EXPECT_FALSE(RsaSha256Verifies("", e, ca.signed_part, ""));
  std::string even(n);
  // Clears the lowest bit. An RSA modulus is a product of odd primes, so an even one is malformed.
  even.back() &= '\xfe';
  EXPECT_FALSE(RsaSha256Verifies(even, e, ca.signed_part, signature));
  EXPECT_FALSE(RsaSha256Verifies(n, "", ca.signed_part, signature));
  const std::string huge = "\x01" + std::string(512, '\x01');  // 4097 bits
  // The signature is as long as the modulus, 513 bytes, so the refusal is due to the size and not
  // to unequal lengths.
  EXPECT_FALSE(RsaSha256Verifies(huge, e, ca.signed_part, std::string(huge.size(), '\0')));
  SignedParts none;
  // A SEQUENCE that holds the INTEGER 1 and nothing more: well-formed DER, but without algorithm
  // and signature it is no certificate.
  EXPECT_FALSE(ReadSignedParts("\x30\x03\x02\x01\x01", &none));
}

// The volume names Boot2Docker's images carry at 0x8028, padded to 32
// bytes, and what is no such name.
TEST(Boot2DockerImageTest, VersionFromTheVolumeName) {
  // Takes names of at most 32 characters; for a longer one the subtraction would wrap around to a
  // huge count.
  auto padded = [](std::string name) { return name + std::string(32 - name.size(), ' '); };
  // "03" is read as 3, and a missing patch as 0, but a major number alone is refused. The "-ce"
  // ends the patch number and stays in the name. Zero bytes serve as padding just like blanks, as
  // the row with twenty of them shows.
  const struct {
    std::string bytes;
    bool found;
    int major, minor, patch;
    const char* name;
  } cases[] = {
      {padded("b2d-v19.03.1"), true, 19, 3, 1, "b2d-v19.03.1"},
      {padded("b2d-v19.03.12"), true, 19, 3, 12, "b2d-v19.03.12"},
      {padded("b2d-v18.09.1"), true, 18, 9, 1, "b2d-v18.09.1"},
      {padded("Boot2Docker-v17.12.1-ce"), true, 17, 12, 1, "Boot2Docker-v17.12.1-ce"},
      {padded("Boot2Docker-v1.13"), true, 1, 13, 0, "Boot2Docker-v1.13"},
      {"b2d-v19.03.1" + std::string(20, '\0'), true, 19, 3, 1, "b2d-v19.03.1"},
      {padded("CDROM"), false, 0, 0, 0, ""},
      {padded("b2d-v19"), false, 0, 0, 0, ""},
      {padded("b2d-vx.1"), false, 0, 0, 0, ""},
      {std::string(32, '\0'), false, 0, 0, 0, ""},
      {std::string(32, '\xff'), false, 0, 0, 0, ""},  // not an ISO image at all
      {"", false, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const auto v = ParseIsoVolumeName(c.bytes);
    ASSERT_EQ(v.has_value(), c.found) << c.bytes;
    // The rows without a version have nothing more to compare.
    if (!v) continue;
    EXPECT_EQ(v->major, c.major) << c.bytes;
    EXPECT_EQ(v->minor, c.minor) << c.bytes;
    EXPECT_EQ(v->patch, c.patch) << c.bytes;
    EXPECT_EQ(v->name, c.name);
  }
  // Twelve bytes without padding are accepted as well.
  const auto v = ParseIsoVolumeName("b2d-v19.03.1");
  EXPECT_TRUE(v->AtLeast(19, 3));
  // The major number decides where it differs: 19 is above 18, although the minor number 3 is
  // below 9.
  EXPECT_TRUE(v->AtLeast(18, 9));
  // With equal major numbers the minor one decides, 3 against 4.
  EXPECT_FALSE(v->AtLeast(19, 4));
  EXPECT_FALSE(v->AtLeast(20, 0));
}

// As the real docker-machine 0.16.1 answered each name: "Error creating
// machine: Invalid hostname specified" or its pre-create checks.
TEST(MachineNameTest, TheNamesDockerMachineTakes) {
  // Letters, digits, dots and hyphens pass, but a dot or hyphen may not come first, while "ab.."
  // shows that dots may come last. Underscores, blanks, letters outside ASCII and the empty name
  // are refused.
  const struct {
    const char* name;
    bool takes;
  } cases[] = {
      {"default", true}, {"a.b-c", true}, {"ab..", true}, {"9", true}, {"Dev-2", true},
      {"B\xC3\xBCro", false}, {".x", false}, {"-x", false}, {"a_b", false}, {"a b", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DockerMachineTakesName(c.name), c.takes) << c.name;
}

// The expected dates pass through FormatDate, so parsing and formatting are checked as inverses of
// each other.
TEST(CertificateTest, Asn1Times) {
  std::int64_t s = 0;
  ASSERT_TRUE(ParseAsn1Time("700101000000Z", false, &s));
  // The start of the epoch pins down the constant 719468 in the day count.
  EXPECT_EQ(s, 0);
  ASSERT_TRUE(ParseAsn1Time("491231235959Z", false, &s));  // UTCTime: 49 is 2049
  EXPECT_EQ(FormatDate(s), "2049-12-31");
  ASSERT_TRUE(ParseAsn1Time("500101000000Z", false, &s));  // and 50 is 1950
  // A time before 1970: 7305 days back, a negative number that must not slip to 1949-12-31 when it
  // is rounded.
  EXPECT_EQ(FormatDate(s), "1950-01-01");
  ASSERT_TRUE(ParseAsn1Time("20240229120000Z", true, &s));
  // The leap day has to survive both conversions and not turn into March 1.
  EXPECT_EQ(FormatDate(s), "2024-02-29");
  // Refused in turn for month 13, for the missing Z, and for a letter among the seconds.
  EXPECT_FALSE(ParseAsn1Time("20241301000000Z", true, &s));
  EXPECT_FALSE(ParseAsn1Time("240101000000", false, &s));
  EXPECT_FALSE(ParseAsn1Time("2401010000a0Z", false, &s));
}

TEST(MachineRecordTest, NetworkAddressAndTheEnginesProxy) {
  auto [r, err] = ReadMachineRecord(R"({"Driver": {"MachineName": "default", "HostOnlyCIDR": "192.168.99.1/24",
      "IPAddress": "192.168.99.100"},
    "HostOptions": {"EngineOptions": {"Env": ["HTTP_PROXY=http://ann:pw@proxy:3128", "no_proxy=localhost", 5]}}})");
  // The list in Env ends with the number 5, which must not make the whole record unreadable.
  ASSERT_FALSE(err);
  EXPECT_EQ(r.MachineName, "default");
  EXPECT_EQ(r.HostOnlyCIDR, "192.168.99.1/24");
  EXPECT_EQ(r.IPAddress, "192.168.99.100");
  std::string value;
  // The value is what stands behind the name and its equals sign, including the colons of the
  // address.
  ASSERT_TRUE(EngineEnvValue(r.EngineEnv, "HTTP_PROXY", &value));
  EXPECT_EQ(value, "http://ann:pw@proxy:3128");
  ASSERT_TRUE(EngineEnvValue(r.EngineEnv, "NO_PROXY", &value));  // any letter case
  EXPECT_EQ(value, "localhost");
  EXPECT_FALSE(EngineEnvValue(r.EngineEnv, "HTTPS_PROXY", &value));
  // The name has to match up to the equals sign; a longer name with the same beginning is another
  // variable.
  EXPECT_FALSE(EngineEnvValue({"HTTP_PROXYX=1"}, "HTTP_PROXY", &value));
  // A null in place of the list counts as an empty one.
  EXPECT_TRUE(ReadMachineRecord(R"({"HostOptions": {"EngineOptions": {"Env": null}}})").value.EngineEnv.empty());
  // Valid JSON is not enough: the outermost value must be an object.
  EXPECT_TRUE(ReadMachineRecord("[1]").err);
}

// What docker-machine 0.16 writes, shortened to the recorded paths.
std::string MachineJson(const std::string& store) {
  std::string s = store;
  std::string esc;
  // Doubles the backslashes, as JSON requires: D:\dt is written D:\\dt. The raw strings below
  // contain theirs doubled already.
  for (char c : s) esc += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // The record also has a ServerCertPath, but the tests below expect four paths without it.
  return R"({"ConfigVersion": 3, "Driver": {"IPAddress": "192.168.99.100", "MachineName": "default",
    "StorePath": ")" + esc + R"(", "CPU": 1},
    "DriverName": "virtualbox",
    "HostOptions": {"Driver": "", "AuthOptions": {"CertDir": ")" + esc + R"(\\certs",
      "CaCertPath": ")" + esc + R"(\\certs\\ca.pem", "StorePath": ")" + esc + R"(\\machines\\default",
      "ServerCertPath": ")" + esc + R"(\\machines\\default\\server.pem"}},
    "Name": "default"})";
}

// The four recorded paths derive from one store folder, so a row gives 0 or 4 moved paths. The row
// with storage2 requires a comparison by whole folder names: as plain text that path begins with
// the storage path too.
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
      {"doubled separators", "D:\\dt\\\\data\\storage", "D:\\dt\\data\\storage", 0},
      {"doubled separators in the storage path", "D:\\dt\\data\\storage", "D:/dt//data/storage", 0},
      {"a step back up is the folder it names", "D:\\dt\\app\\..\\data\\storage", "D:\\dt\\data\\storage", 0},
      {"a drive's root holds everything on it", "D:\\dt\\data\\storage", "D:\\", 0},
      {"a network share", "\\\\nas\\dt\\data\\storage", "\\\\nas\\dt\\data\\storage\\", 0},
      {"another share of the same server", "\\\\nas\\old\\data\\storage", "\\\\nas\\dt\\data\\storage", 4},
  };
  for (const Case& c : cases) {
    auto [record, err] = ReadMachineRecord(MachineJson(c.recorded));
    ASSERT_FALSE(err) << c.name;
    // Makes sure there are four paths to compare; with an empty list the rows that expect 0 would
    // pass for the wrong reason.
    ASSERT_EQ(record.Paths.size(), 4u) << c.name;
    EXPECT_EQ(MovedPaths(record.Paths, c.storage).size(), c.moved) << c.name;
  }
}

TEST(MachinePathsTest, KeysAndBrokenFiles) {
  auto [record, err] = ReadMachineRecord(MachineJson("E:\\s"));
  ASSERT_FALSE(err);
  std::vector<std::string> keys;
  for (const auto& p : record.Paths) keys.push_back(p.Key + "=" + p.Value);
  // The order is the reader's own: the JSON text has CertDir before CaCertPath and StorePath,
  // while the result has them the other way round.
  EXPECT_EQ(keys, (std::vector<std::string>{"Driver.StorePath=E:\\s", "HostOptions.AuthOptions.StorePath=E:\\s\\machines\\default",
                                            "HostOptions.AuthOptions.CaCertPath=E:\\s\\certs\\ca.pem",
                                            "HostOptions.AuthOptions.CertDir=E:\\s\\certs"}));
  EXPECT_TRUE(ReadMachineRecord("{not json").err);
  EXPECT_TRUE(ReadMachineRecord("[]").err);
  // Values of the wrong type, a number for an object or for a path, yield no paths.
  EXPECT_TRUE(ReadMachineRecord(R"({"Driver": 5, "HostOptions": {"AuthOptions": {"CertDir": 1}}})").value.Paths.empty());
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
      // Blanks around an entry, as people write lists.
      {"localhost, 192.168.99.100 ", true},
      {"192.168.99.0/24 ,localhost", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NoProxyCovers(c.no_proxy, net), c.want) << c.no_proxy;
}

// One file per hint: where the reading stops, only that one place can be
// told.
TEST(ConfigHintsTest, LinesAndKeysNeverValues) {
  // Empty lists are as important as the hints: a quoted value, a comment on its own line and an
  // anchor that an alias uses are correct YAML and must stay unmentioned. The alias in the args
  // list stops the reading but has no key to name.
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
    // The reading is a temporary that is gone before the loop body runs; the hints own their
    // strings and do not depend on it.
    for (const LineHint& h : ConfigHints(nomadkit::ReadConfigBytes(c.yml))) {
      got.push_back(h.text);
      // The part behind the special character may be a password, so it must appear neither in the
      // text nor in the fix.
      EXPECT_EQ(h.text.find("s3cret"), std::string::npos);
      EXPECT_EQ(h.fix.find("s3cret"), std::string::npos);
    }
    // Compares complete lists, so one hint too many fails as well.
    EXPECT_EQ(got, c.want) << c.yml;
  }
}

TEST(ConfigHintsTest, WindowsLineEndsReadAsLineFeeds) {
  const std::string lf =
      "common:\n"
      "  env:\n"
      "    DOCKER_PASSWORD: !s3cret\n"
      "    NOTHING:\n"
      "    NOTE: #hidden\n"
      "    TILDE: ~\n";
  std::string crlf;
  // Makes the same file with CRLF line ends, which leaves the line numbers unchanged.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto texts = [](std::string_view text) {
    std::vector<std::string> out;
    // Kept in a variable because both functions work on the same reading.
    const nomadkit::ConfigReading reading = nomadkit::ReadConfigBytes(text);
    for (const LineHint& h : ConfigHints(reading)) out.push_back(h.text + " | " + h.fix);
    for (const EmptyEnv& e : EmptyEnvValues(reading)) out.push_back(std::to_string(e.line) + " " + e.name);
    return out;
  };
  // The empty values are DOCKER_PASSWORD, NOTE and TILDE. A \r taken for content behind "NOTHING:"
  // would add a sixth entry to the CRLF result.
  EXPECT_EQ(texts(lf).size(), 5u);  // two hints, three empty values
  EXPECT_EQ(texts(crlf), texts(lf));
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
  // NOTHING is left out because nothing follows its colon, QUOTED because its quotes ask for an
  // empty text, and FINE because it has a value.
  EXPECT_EQ(got, (std::vector<std::string>{"3 DOCKER_PASSWORD", "4 NOTE", "7 TILDE"}));
}

TEST(PathTraitsTest, Table) {
  // With the three characters of "D:\", 147 letters make 150 and are not long yet, 148 make 151
  // and are. The row of two-byte letters has 153 bytes, so counting bytes would wrongly call it
  // long.
  struct Case {
    std::string path;
    bool blank, non_ascii, network, long_path;
  } cases[] = {
      {"D:\\DockerToolbox", false, false, false, false},
      {"C:\\Program Files\\dt", true, false, false, false},
      {"D:\\Werkzeug\\B\xC3\xBCro", false, true, false, false},
      // A drive root is a place like any other.
      {"D:\\", false, false, false, false},
      {"\\\\server\\share\\dt", false, false, true, false},
      {"D:\\" + std::string(147, 'a'), false, false, false, false},
      {"D:\\" + std::string(148, 'a'), false, false, false, true},
      // Characters, not bytes: 75 two-byte letters are 78 characters.
      {"D:\\" + [] { std::string s; for (int i = 0; i < 75; ++i) s += "\xC3\xBC"; return s; }(), false, true, false, false},
  };
  for (const Case& c : cases) {
    // The four traits are independent of one another and are compared one by one, so a failure
    // shows which of them is off.
    PathTraits t = TraitsOf(c.path);
    EXPECT_EQ(t.blank, c.blank) << c.path;
    EXPECT_EQ(t.non_ascii, c.non_ascii) << c.path;
    EXPECT_EQ(t.network, c.network) << c.path;
    EXPECT_EQ(t.long_path, c.long_path) << c.path;
  }
}

// Pins down the complete text, including column widths and indents, so a change to the layout has
// to be made here too.
TEST(ReportTest, TextAlignedWithFailuresFirstInTheSummary) {
  Report r;
  r.version = "1.0.0";
  r.root = "D:\\dt";
  Check a{"Layout", {}, {}};
  a.Ok("layout.ok", "all there");
  Check b{"Configuration", {}, {}};
  // The first of two warnings is the one shown on the check's line, with "(+1 more)" for the
  // other; the summary lists both.
  b.Warn("configuration.unknown-key", "line 2: unknown key \"cpus\"", "did you mean cpu?");
  b.Warn("configuration.hint", "line 3: other", "fix it");
  Check c{"VirtualBox", {}, {}};
  c.Fail("virtualbox.not-found", "VirtualBox not found", "Install VirtualBox.");
  // The failing check comes last here and first in the summary, while the table above keeps the
  // order of the checks.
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
  // One failure is enough for status 1, whatever the other checks found.
  EXPECT_EQ(ExitStatus(r), 1);
  r.checks = {a};
  EXPECT_EQ(ExitStatus(r), 0);
  // The line feed in front makes sure that the sentence stands on a line of its own.
  EXPECT_NE(FormatText(r).find("\nEverything looks fine.\n"), std::string::npos);
}

TEST(ReportTest, ACheckLineWithItsCommandsAndTheSummaryApart) {
  Check c{"VirtualBox", {}, {}};
  c.Ok("virtualbox.ok", "VirtualBox 6.1.26r145957");
  // The answer has two lines, and each must get its own indent below the command.
  c.commands = {{"C:\\VBox\\VBoxManage.exe --version", "exit status 0\n6.1.26r145957"}};
  EXPECT_EQ(FormatCheckLine(c),
            "  ok    VirtualBox          VirtualBox 6.1.26r145957\n"
            "          > C:\\VBox\\VBoxManage.exe --version\n"
            "            exit status 0\n"
            "            6.1.26r145957\n");
  Report r;
  r.version = "1.0.0";
  r.root = "D:\\dt";
  r.checks = {c};
  // The report may be written piece by piece, so heading, check lines and summary joined together
  // must give exactly the whole text.
  EXPECT_EQ(FormatHeading(r) + FormatCheckLine(c) + FormatSummary(r), FormatText(r));
  EXPECT_EQ(FormatSummary(r), "\nEverything looks fine.\n");
  // In the JSON a backslash appears doubled, which takes four in this literal, and the line break
  // of the answer becomes \n.
  EXPECT_NE(FormatJson(r).find("      \"commands\": [\n        {\"command\": \"C:\\\\VBox\\\\VBoxManage.exe "
                               "--version\", \"answer\": \"exit status 0\\n6.1.26r145957\"}\n      ]\n"),
            std::string::npos)
      << FormatJson(r);
}

TEST(ReportTest, Json) {
  Report r;
  r.version = "1.0.0";
  r.root = "D:\\dt";
  Check b{"Proxy", {}, {}};
  b.Warn("proxy.stale", "w \"q\"\t\x01", "f");
  // A check without findings counts as ok and gets an empty list.
  r.checks = {b, Check{"Empty", {}, {}}};
  // Neither check ran a command, and the expected text has no "commands" entry for them.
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
            "          \"id\": \"proxy.stale\",\n"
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
