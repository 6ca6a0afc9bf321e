/*
 * Checks the toolbox helpers by comparing what they return with literal expected values. The
 * folder, variable and VirtualBox tests work on strings alone, so their paths need not exist on
 * the machine that runs them. The image cache tests use real files below a temporary folder:
 * ImageToSeed decides whether a copy is due, and the ImageCopy it returns is handed to SeedImage.
 * Between those two calls a test can change the disk, which is how a failing rename is provoked.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nomadkit/sys/fs.h"
#include "nomadkit/testing/temp_dir.h"
#include "toolbox/image_cache.h"
#include "toolbox/machine_env.h"
#include "toolbox/machine_folders.h"
#include "toolbox/virtualbox.h"

namespace toolbox {
namespace {

using Vars = std::vector<std::pair<std::string, std::string>>;

// Variable defines no equality operator, while pairs of strings compare directly. The order is
// kept, so a comparison with a Vars list also checks the order in which the variables are set.
Vars AsPairs(const std::vector<Variable>& vars) {
  Vars out;
  for (const Variable& v : vars) out.emplace_back(v.name, v.value);
  return out;
}

TEST(MachineFoldersTest, BelowTheDataFolder) {
  EXPECT_EQ(StorageFolder("D:\\Tools\\dt\\data"), "D:\\Tools\\dt\\data\\storage");
  EXPECT_EQ(CacheFolder("D:\\Tools\\dt\\data"), "D:\\Tools\\dt\\data\\storage\\cache");
  EXPECT_EQ(SharedFolder("D:\\Tools\\dt\\data"), "D:\\Tools\\dt\\data\\shared");
  // A data folder that already ends in a separator must not yield a doubled one.
  EXPECT_EQ(CacheFolder("Q:\\data\\"), "Q:\\data\\storage\\cache");
}

TEST(MachineVariablesTest, TheMachinesSettingsForBothKindsOfReader) {
  machine m;
  m.Name = "dev";
  m.HostCIDR = "10.0.75.1/24";
  m.CPU = 4;
  // A negative number has to come out as plain decimal text, "-1", in both groups of variables.
  m.Ram = -1;
  m.Disk = 60000;
  // The two escaped bytes are one UTF-8 letter. The second escape ends at 'r' because that is not
  // a hex digit; a following letter from a to f would be absorbed into it.
  m.SharedName = "w\xc3\xb6rk";
  EXPECT_EQ(AsPairs(MachineVariables(m, "D:\\Tools\\dt\\app", "D:\\Tools\\dt\\data", {})),
            (Vars{{"MACHINE_NAME", "dev"},
                  {"MACHINE_HOST_CIDR", "10.0.75.1/24"},
                  {"MACHINE_CPU", "4"},
                  {"MACHINE_RAM", "-1"},
                  {"MACHINE_DISK", "60000"},
                  {"MACHINE_STORAGE_PATH", "D:/Tools/dt/data/storage"},
                  {"MACHINE_SHARED_NAME", "w\xc3\xb6rk"},
                  {"MACHINE_SHARED_PATH", "D:\\Tools\\dt\\data\\shared"},
                  {"DOCKER_TOOLBOX_INSTALL_PATH", "D:\\Tools\\dt\\app"},
                  {"DOCKER_MACHINE_NAME", "dev"},
                  {"VIRTUALBOX_CPU_COUNT", "4"},
                  {"VIRTUALBOX_MEMORY_SIZE", "-1"},
                  {"VIRTUALBOX_DISK_SIZE", "60000"},
                  {"VIRTUALBOX_HOSTONLY_CIDR", "10.0.75.1/24"},
                  {"VIRTUALBOX_SHARE_FOLDER", "D:\\Tools\\dt\\data\\shared:w\xc3\xb6rk"}}));
}

// The configuration's env is the user's word for the tools' names, in any
// letter case, but never for the MACHINE_ ones.
TEST(MachineVariablesTest, ANameTheConfigurationSetsIsKept) {
  // The lower-case key must suppress the upper-case variable, whereas MACHINE_NAME is set despite
  // its entry here.
  const std::map<std::string, std::string> env = {
      {"virtualbox_share_folder", "C:\\Users:c/Users"}, {"DOCKER_MACHINE_NAME", "other"},
      {"MACHINE_NAME", "from-config"}, {"VIRTUALBOX_CPU", "7"}};
  std::map<std::string, std::string> got;
  for (const Variable& v : MachineVariables(machine{}, "C:\\qs\\app", "C:\\qs\\data", env)) got[v.name] = v.value;
  // Looked up with count, because operator[] would insert the missing name and spoil the size
  // check below.
  EXPECT_EQ(got.count("VIRTUALBOX_SHARE_FOLDER"), 0u);
  EXPECT_EQ(got.count("DOCKER_MACHINE_NAME"), 0u);
  EXPECT_EQ(got["MACHINE_NAME"], "default");
  EXPECT_EQ(got["VIRTUALBOX_CPU_COUNT"], "1");  // a prefix of the name is another name
  // The full set has 15 variables, and the two names configured here are left out: 15 - 2 = 13.
  EXPECT_EQ(got.size(), 13u);
}

TEST(MachineVariablesTest, InstallPathInWindowsFormWithoutTrailingSeparator) {
  // The root of a network share keeps its separator as a drive's root does, but a folder below the
  // share loses it. Forward slashes are converted, and a mixed run of trailing separators goes as
  // a whole.
  struct Case {
    const char* app;
    const char* want;
  } cases[] = {
      {"D:\\Tools\\app", "D:\\Tools\\app"},
      {"D:\\Tools\\app\\", "D:\\Tools\\app"},
      {"D:\\Tools\\app\\\\/", "D:\\Tools\\app"},
      {"Q:\\", "Q:\\"},  // a drive's root keeps its separator
      {"\\\\server\\share\\dt\\", "\\\\server\\share\\dt"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"d:/apps/toolbox/", "d:\\apps\\toolbox"},
      {"Q:/", "Q:\\"},
  };
  for (const Case& c : cases) {
    // Stays empty if the variable is not produced, which fails the comparison since no case
    // expects an empty path.
    std::string got;
    for (const Variable& v : MachineVariables(machine{}, c.app, "Q:\\data", {})) {
      if (v.name == "DOCKER_TOOLBOX_INSTALL_PATH") got = v.value;
    }
    EXPECT_EQ(got, c.want) << c.app;
  }
}

// An empty value counts the same as an unset one.
TEST(VirtualBoxTest, NamedWhenEitherVariableHasAValue) {
  const std::optional<std::string> unset;
  EXPECT_FALSE(VirtualBoxNamed(unset, unset));
  EXPECT_FALSE(VirtualBoxNamed(std::string(), std::string()));
  EXPECT_TRUE(VirtualBoxNamed(std::string("C:\\VirtualBox\\"), unset));
  EXPECT_TRUE(VirtualBoxNamed(std::string(), std::string("C:\\VirtualBox\\")));
}

// The backslash is added only when it is missing, and an empty path gives nullopt, not a lone
// backslash.
TEST(VirtualBoxTest, InstallDirGetsTheInstallersTrailingBackslash) {
  EXPECT_EQ(MsiInstallPath(std::string("C:\\Program Files\\Oracle\\VirtualBox")),
            "C:\\Program Files\\Oracle\\VirtualBox\\");
  EXPECT_EQ(MsiInstallPath(std::string("C:\\Program Files\\Oracle\\VirtualBox\\")),
            "C:\\Program Files\\Oracle\\VirtualBox\\");
  EXPECT_EQ(MsiInstallPath(std::string()), std::nullopt);
  EXPECT_EQ(MsiInstallPath(std::nullopt), std::nullopt);
}

// The path start.sh tries, from the first variable with a value, else the
// registry's folder as the launcher passes it on.
TEST(VirtualBoxTest, ThePathStartShTries) {
  const std::optional<std::string> unset;
  const struct {
    std::optional<std::string> msi, install, install_dir;
    const char* via;
    const char* manage;
    // False only where the variable's value lacks its final backslash: the program name is then
    // joined on directly, so "D:\\Other" becomes "D:\\OtherVBoxManage.exe". The registry's folder
    // gets the separator added, so it expects true.
    bool backslash;
  } cases[] = {
      {std::string("C:\\VBox\\"), std::string("D:\\Other\\"), std::string("E:\\Reg"), "VBOX_MSI_INSTALL_PATH",
       "C:\\VBox\\VBoxManage.exe", true},
      {std::string(), std::string("D:\\Other"), unset, "VBOX_INSTALL_PATH", "D:\\OtherVBoxManage.exe", false},
      {unset, unset, std::string("E:\\Reg"), "the registry", "E:\\Reg\\VBoxManage.exe", true},
      {std::string(), std::string(), std::string(), "", "", true},
  };
  for (const auto& c : cases) {
    const StartShVirtualBox v = VirtualBoxForStartSh(c.msi, c.install, c.install_dir);
    EXPECT_EQ(v.via, c.via);
    EXPECT_EQ(v.manage, c.manage) << c.via;
    EXPECT_EQ(v.backslash, c.backslash) << c.via;
  }
}

using nomadkit::testutil::TempDir;

class ImageCacheTest : public ::testing::Test {
 protected:
  // Must stay the first member: the paths below are built from it, and members are initialized in
  // the order of declaration.
  TempDir dir{"toolbox"};
  std::string app = dir.Join("app");
  std::string cache = dir.Join("data") + "\\storage\\cache";
  std::string cached = cache + "\\boot2docker.iso";

  // Creates the application folder only; the cache is left missing so that a test can see
  // SeedImage create it. An Error tests true when it holds a failure, hence ASSERT_FALSE.
  void SetUp() override { ASSERT_FALSE(nomadkit::sys::MkdirAll(app)); }
  void ShipImage(const std::string& bytes) { ASSERT_FALSE(nomadkit::sys::WriteFile(app + "\\boot2docker.iso", bytes)); }
  std::vector<std::string> CacheEntries() {
    std::vector<std::string> out;
    for (const auto& e : nomadkit::sys::ReadDir(cache).value) out.push_back(e.name);
    return out;
  }
};

TEST_F(ImageCacheTest, CopiedIntoAMissingCache) {
  // The odd 5 bytes keep the length off any round block size, so a copy made in blocks has to
  // handle a short last one.
  std::string image(3 * 1024 * 1024 + 5, '\0');
  // The low byte of i * 7 runs through all 256 values before it repeats, so shifted or zeroed data
  // shows up in the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  ShipImage(image);
  auto copy = ImageToSeed(app, cache);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->folder, cache);
  EXPECT_EQ(copy->to, cached);
  ASSERT_FALSE(SeedImage(*copy));
  EXPECT_EQ(nomadkit::sys::ReadFile(cached).value, image);
  EXPECT_EQ(CacheEntries(), std::vector<std::string>{"boot2docker.iso"});  // no temporary file left
  EXPECT_FALSE(ImageToSeed(app, cache));  // once is enough
}

TEST_F(ImageCacheTest, NothingToDo) {
  EXPECT_FALSE(ImageToSeed(app, cache)) << "no image in the application folder";
  ShipImage("new");
  ASSERT_FALSE(nomadkit::sys::MkdirAll(cache));
  ASSERT_FALSE(nomadkit::sys::WriteFile(cached, "docker-machine's own"));
  EXPECT_FALSE(ImageToSeed(app, cache)) << "the cache has one";
  EXPECT_EQ(nomadkit::sys::ReadFile(cached).value, "docker-machine's own");
  ASSERT_FALSE(nomadkit::sys::Remove(cached));
  // A folder now bears the image's name, and it too must count as an occupied target.
  ASSERT_FALSE(nomadkit::sys::Mkdir(cached));
  EXPECT_FALSE(ImageToSeed(app, cache)) << "something else is in the way";
}

TEST_F(ImageCacheTest, AFailureIsReturnedAndLeavesNoPart) {
  ShipImage("image");
  auto copy = ImageToSeed(app, cache);
  ASSERT_TRUE(copy);
  ASSERT_FALSE(nomadkit::sys::MkdirAll(cache));
  ASSERT_FALSE(nomadkit::sys::Mkdir(cached));  // appears after the check: the rename fails
  // Content in the folder means that it can't be removed as an empty one to make way for the
  // image.
  ASSERT_FALSE(nomadkit::sys::WriteFile(cached + "\\x", "x"));
  EXPECT_TRUE(SeedImage(*copy));
  // The one entry is the folder made above; a leftover temporary file would be a second.
  EXPECT_EQ(CacheEntries(), std::vector<std::string>{"boot2docker.iso"});

  ImageCopy blocked = *copy;
  // Here the failure comes earlier, since the cache folder's path is taken by a regular file. The
  // source stays valid, so only the folder can be the cause.
  blocked.folder = dir.Join("file");
  blocked.to = blocked.folder + "\\boot2docker.iso";
  ASSERT_FALSE(nomadkit::sys::WriteFile(blocked.folder, "a file where the cache would be"));
  nomadkit::Error err = SeedImage(blocked);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("not a directory"), std::string::npos) << err.message();
}

}  // namespace
}  // namespace toolbox
