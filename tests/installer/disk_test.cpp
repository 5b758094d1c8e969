// Disk errors on a small file system of its own (a tmpfs mounted for the test, skipped
// where mounting is not allowed): a full disk and a write-protected one.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "installer/runtime_error.h"
#include "installer_fixture.h"
#include "pc/dos/dos.h"

namespace installer_test {
namespace {

TEST(ErrorNumbers, DiskHardwareErrorsCountFrom150AndOtherDosCodesStayAsTheyAre) {
  struct Case {
    int dos;
    int number;
  } cases[] = {{pc::kDosFileNotFound, 2},     {pc::kDosPathNotFound, 3},
               {pc::kDosTooManyOpenFiles, 4}, {pc::kDosAccessDenied, 5},
               {pc::kDosWriteProtected, 150}, {pc::kDosNotReady, 152},
               {pc::kDosGeneralFailure, 162}, {pc::kDosSharingViolation, 32}};
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFromDos(c.dos), c.number) << c.dos;
}

class DiskTest : public InstallerTest {
 protected:
  // Mounts a tmpfs of `kilobytes` on ./disk and makes it the current directory.
  bool Mount(int kilobytes) {
    if (::mkdir("disk", 0755) != 0) return false;
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (::mount("tmpfs", "disk", "tmpfs", 0, options.c_str()) != 0) return false;
    mounted_ = true;
    return ::chdir("disk") == 0;
  }
  // Fills the disk with a file "filler", then frees `bytes` of it again.
  static void FillLeaving(off_t bytes) {
    FILE* filler = std::fopen("filler", "wb");
    ASSERT_NE(filler, nullptr);
    std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    struct stat facts;
    ASSERT_EQ(::stat("filler", &facts), 0);
    ASSERT_GT(facts.st_size, bytes);
    ASSERT_EQ(::truncate("filler", facts.st_size - bytes), 0);
  }
  static bool WriteProtect() {
    return ::mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  void TearDown() override {
    if (mounted_) {
      EXPECT_EQ(::chdir(".."), 0);
      ::umount2("disk", MNT_DETACH);
    }
    InstallerTest::TearDown();
  }

 private:
  bool mounted_ = false;
};

TEST_F(DiskTest, AFullDiskStopsWith101AndKeepsTheEarlierPlayer) {
  if (!Mount(1024)) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  WritePackage();
  const std::string oldPlayer(30000, 'o');
  WriteFile("puls.exe", oldPlayer, 0755);
  FillLeaving(8192);  // room for part of the new player only (variant 15: 20368 bytes)
  std::vector<std::string> before = DirectoryNames();
  host.type("xyyyh");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_TRUE(ReadFile("puls.exe") == oldPlayer);
  EXPECT_EQ(DirectoryNames(), before);
}

TEST_F(DiskTest, AWriteProtectedDiskStopsWith150AndChangesNothing) {
  if (!Mount(1024)) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  WritePackage();
  WriteFile("puls.exe", "an older player", 0755);
  bool protectedDisk = false;
  // Protected after the package test, so the extraction's own open meets it.
  host.type("x").then([&] { protectedDisk = WriteProtect(); }).type("nnnn");
  pc::RunResult result = Run();
  if (!protectedDisk) GTEST_SKIP() << "remounting read-only is not allowed here";
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 150);
  EXPECT_EQ(ReadFile("puls.exe"), "an older player");
}

}  // namespace
}  // namespace installer_test
