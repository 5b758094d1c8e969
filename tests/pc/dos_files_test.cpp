/*
 * Exercises the DOS file calls against real files in a scratch directory: finding names, opening,
 * creating, reading, seeking, writing, renaming and removing. Host files are set up directly, the
 * DOS layer acts on them, and the result is checked both through DOS calls and on the host side.
 * Handles belong to the one dos() object that the calls share, so tests close what they open or
 * call powerOn. Refused calls are checked for what they leave untouched as well as for their code.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

using DosFiles = DosTempDir;

// Reads from the current position in pieces of up to 64 bytes and leaves the handle open. A
// successful read of 0 bytes marks the end; an error also ends the loop, so the caller gets the
// text read so far and no sign of the failure.
std::string readAll(int handle) {
  std::string text;
  char buffer[64];
  uint16_t done = 0;
  while (dos().read(handle, buffer, sizeof buffer, done) == kDosOk && done > 0) {
    text.append(buffer, done);
  }
  return text;
}

// A DOS name stands for the entry listed under it, in any case: its own 8.3 name or its
// alias. Of two names that fold to one, the first in byte order keeps it and the other
// answers to its alias only, so every name reaches one file.
TEST_F(DosFiles, OpenFindsTheEntryListedUnderTheNameInAnyCase) {
  writeFile("song.MOD", "song");
  // Upper case sorts before lower case in byte order, so the three names rank A.MOD, A.Mod, a.mod.
  // The first keeps A.MOD, the second becomes A~1.MOD and the third A~2.MOD, which is why even
  // "a.mod" opens the file holding "upper".
  writeFile("a.mod", "lower");
  writeFile("A.MOD", "upper");
  writeFile("A.Mod", "mixed");
  writeFile("space_debris.mod", "long");
  writeFile("\xC3\xB6l.mod", "umlaut");  // "öl.mod" in UTF-8
  struct Case {
    const char* name;
    const char* contents;
  };
  const Case cases[] = {
      {"SONG.mod", "song"},    {"Song.Mod", "song"},     {"A.MOD", "upper"},
      {"a.mod", "upper"},      {"A.mod", "upper"},       {"A~1.MOD", "mixed"},
      {"a~2.Mod", "lower"},    {"SPACE_~1.MOD", "long"}, {"space_~1.mod", "long"},
      {"\x99L.MOD", "umlaut"}, {"\x94l.mod", "umlaut"},  // Ö / ö in code page 437
  };
  for (const Case& c : cases) {
    int handle = -1;
    ASSERT_EQ(dos().open(c.name, kOpenRead, handle), kDosOk) << c.name;
    EXPECT_GE(handle, Dos::kFirstFileHandle);
    EXPECT_EQ(readAll(handle), c.contents) << c.name;
    EXPECT_EQ(dos().close(handle), kDosOk);
  }
}

TEST_F(DosFiles, RefusalsCarryDosCodes) {
  writeFile("RO.DAT", "keep");
  makeReadOnly("RO.DAT");
  mkdir("DIR", 0755);
  // Opening a pipe on the host normally blocks until the other end is opened, so its type has to
  // be found out before a plain open.
  mkfifo("PIPE.MOD", 0644);
  // The link itself is harmless to look at; what counts is its target, a device and not a regular
  // file.
  ASSERT_EQ(symlink("/dev/null", "DEV.MOD"), 0);
  // The part before the dot has nine characters, one more than 8.3 allows.
  writeFile("LONGNAME1.MOD", "x");
  struct Case {
    const char* name;
    int access;
    int error;
  };
  const Case cases[] = {
      {"MISSING.MOD", kOpenRead, kDosFileNotFound},
      {"LONGNAME1.MOD", kOpenRead, kDosFileNotFound},  // no 8.3 name: not in the view
      {"SUB\\A.MOD", kOpenRead, kDosPathNotFound},
      {"../RO.DAT", kOpenRead, kDosPathNotFound},
      {"RO.DAT", kOpenWrite, kDosAccessDenied},  // even for root
      {"ro.dat", kOpenReadWrite, kDosAccessDenied},
      {"DIR", kOpenRead, kDosAccessDenied},
      {"DIR", kOpenReadWrite, kDosAccessDenied},
      {"PIPE.MOD", kOpenRead, kDosFileNotFound},  // must not hang either
      {"PIPE.MOD", kOpenWrite, kDosFileNotFound},
      {"DEV.MOD", kOpenRead, kDosFileNotFound},
      {"RO.DAT", 3, kDosInvalidAccess},
  };
  for (const Case& c : cases) {
    int handle = -1;
    EXPECT_EQ(dos().open(c.name, c.access, handle), c.error) << c.name << " " << c.access;
    // A refused open must not write to the handle, so the -1 set above is still there.
    EXPECT_EQ(handle, -1) << c.name;
  }
  int handle = -1;
  EXPECT_EQ(dos().open("RO.DAT", kOpenRead, handle), kDosOk);
  EXPECT_EQ(readAll(handle), "keep");
  EXPECT_EQ(dos().close(handle), kDosOk);

  struct Named {
    const char* name;
    int error;
  };
  // The pipe gives another code here than in open: it cannot be opened as a file, yet its name is
  // taken, so create is denied and does not report a missing file. The last two names fail
  // earlier, one for its blank and one for its directory part.
  for (const Named& c : {Named{"RO.DAT", kDosAccessDenied}, Named{"DIR", kDosAccessDenied},
                         Named{"PIPE.MOD", kDosAccessDenied}, Named{"BAD NAME", kDosPathNotFound},
                         Named{"SUB/NEW.DAT", kDosPathNotFound}}) {
    EXPECT_EQ(dos().create(c.name, handle), c.error) << c.name;
  }
  EXPECT_EQ(readFile("RO.DAT"), "keep");
  // The link points to a name that does not exist. A plain creating open on the host would follow
  // it and make ELSEWHERE.
  ASSERT_EQ(symlink("ELSEWHERE", "GONE.DAT"), 0);
  EXPECT_EQ(dos().create("GONE.DAT", handle), kDosAccessDenied);
  EXPECT_FALSE(std::filesystem::exists("ELSEWHERE"));  // nothing made through the link
  EXPECT_EQ(dos().remove("RO.DAT"), kDosAccessDenied);
  EXPECT_EQ(dos().remove("DIR"), kDosAccessDenied);
  EXPECT_EQ(dos().remove("MISSING.DAT"), kDosFileNotFound);
  writeFile("NEW.DAT", "new");
  // On the host, replacing a file needs write permission on the directory, not on the file, so a
  // bare rename could overwrite RO.DAT. The refusal has to come from the DOS layer, and both files
  // must keep their contents.
  EXPECT_EQ(dos().rename("NEW.DAT", "RO.DAT"), kDosAccessDenied);
  EXPECT_EQ(dos().rename("NEW.DAT", "DIR"), kDosAccessDenied);
  EXPECT_EQ(dos().rename("MISSING.DAT", "X.DAT"), kDosFileNotFound);
  EXPECT_EQ(dos().rename("NEW.DAT", "TOO LONG.DAT"), kDosPathNotFound);
  EXPECT_EQ(readFile("RO.DAT"), "keep");
  EXPECT_EQ(readFile("NEW.DAT"), "new");
}

TEST_F(DosFiles, HandlesAreLimitedAndTheStandardDevicesAreNotFiles) {
  writeFile("A.DAT", "a");
  std::set<int> handles;
  int handle = -1;
  int error = kDosOk;
  while ((error = dos().open("A.DAT", kOpenRead, handle)) == kDosOk) handles.insert(handle);
  EXPECT_EQ(error, kDosTooManyOpenFiles);
  EXPECT_EQ(dos().create("A.DAT", handle), kDosTooManyOpenFiles);
  EXPECT_EQ(readFile("A.DAT"), "a");  // refused before anything was emptied
  EXPECT_EQ(dos().create("B.DAT", handle), kDosTooManyOpenFiles);
  EXPECT_FALSE(std::filesystem::exists("B.DAT"));
  ASSERT_FALSE(handles.empty());
  // The lowest handle, the highest and the count together show that the whole range was handed out
  // without gaps or repeats.
  EXPECT_EQ(*handles.begin(), Dos::kFirstFileHandle);
  EXPECT_EQ(*handles.rbegin(), Dos::kMaxHandles - 1);
  EXPECT_EQ(handles.size(), size_t(Dos::kMaxHandles - Dos::kFirstFileHandle));

  uint8_t byte = 0;
  uint16_t done = 0;
  uint32_t position = 0;
  // Covers the five standard device numbers, a negative number, the first number past the table
  // and one far beyond it.
  for (int bad : {0, 1, 2, 3, 4, -1, Dos::kMaxHandles, 1000}) {
    EXPECT_EQ(dos().read(bad, &byte, 1, done), kDosInvalidHandle) << bad;
    EXPECT_EQ(dos().write(bad, &byte, 1, done), kDosInvalidHandle) << bad;
    EXPECT_EQ(dos().seek(bad, 0, kSeekStart, position), kDosInvalidHandle) << bad;
    EXPECT_EQ(dos().close(bad), kDosInvalidHandle) << bad;
    EXPECT_EQ(dos().commit(bad), kDosInvalidHandle) << bad;
  }
  const int freed = *handles.begin();
  EXPECT_EQ(dos().close(freed), kDosOk);
  EXPECT_EQ(dos().close(freed), kDosInvalidHandle);
  EXPECT_EQ(dos().read(freed, &byte, 1, done), kDosInvalidHandle);
  EXPECT_EQ(dos().open("A.DAT", kOpenRead, handle), kDosOk);
  // The table was full but for the slot just closed, so the next open has to return that number.
  EXPECT_EQ(handle, freed);

  dos().powerOn();  // closes them all
  handles.clear();
  while (dos().open("A.DAT", kOpenRead, handle) == kDosOk) handles.insert(handle);
  // Reaching the full count again shows that no slot stayed occupied.
  EXPECT_EQ(handles.size(), size_t(Dos::kMaxHandles - Dos::kFirstFileHandle));
}

TEST_F(DosFiles, CreateWriteSeekReadAndAccessModes) {
  writeFile("old.txt", "a longer old text");
  int handle = -1;
  ASSERT_EQ(dos().create("OLD.TXT", handle), kDosOk);  // the existing entry, emptied
  uint16_t done = 0;
  ASSERT_EQ(dos().write(handle, "hello", 5, done), kDosOk);
  EXPECT_EQ(done, 5);
  EXPECT_EQ(dos().commit(handle), kDosOk);
  uint32_t position = 99;
  EXPECT_EQ(dos().seek(handle, 0, kSeekStart, position), kDosOk);
  EXPECT_EQ(position, 0u);
  char buffer[16] = {};
  EXPECT_EQ(dos().read(handle, buffer, sizeof buffer, done), kDosOk);  // short at the end
  EXPECT_EQ(done, 5);
  EXPECT_EQ(std::string(buffer, done), "hello");
  // The file has 5 bytes, so 2 back from the end is 3, and 1 back from there is 2. Another 3 back
  // would be -1 and is refused.
  EXPECT_EQ(dos().seek(handle, -2, kSeekEnd, position), kDosOk);
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(dos().seek(handle, -1, kSeekCurrent, position), kDosOk);
  EXPECT_EQ(position, 2u);
  EXPECT_NE(dos().seek(handle, -3, kSeekCurrent, position), kDosOk);  // before the start
  EXPECT_EQ(dos().seek(handle, 0, 3, position), kDosInvalidFunction);
  // A step of 0 from the current position only asks where it is; the answer 2 shows that the two
  // failed seeks moved nothing.
  EXPECT_EQ(dos().seek(handle, 0, kSeekCurrent, position), kDosOk);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(dos().seek(handle, 10, kSeekStart, position), kDosOk);  // beyond the end is fine
  // Reading past the end is a success with 0 bytes, not an error.
  EXPECT_EQ(dos().read(handle, buffer, 4, done), kDosOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(dos().close(handle), kDosOk);
  EXPECT_EQ(readFile("old.txt"), "hello");
  EXPECT_FALSE(std::filesystem::exists("OLD.TXT"));  // no second entry

  ASSERT_EQ(dos().create("NEW.BIN", handle), kDosOk);  // a new file, normal attributes
  EXPECT_EQ(dos().close(handle), kDosOk);
  uint8_t attributes = 0;
  EXPECT_EQ(dos().attributes("new.bin", attributes), kDosOk);
  EXPECT_EQ(attributes, kAttrArchive);
  EXPECT_EQ(readFile("NEW.BIN"), "");

  ASSERT_EQ(dos().open("old.txt", kOpenRead, handle), kDosOk);
  EXPECT_EQ(dos().write(handle, "x", 1, done), kDosAccessDenied);
  EXPECT_EQ(dos().close(handle), kDosOk);
  // Opening for writing keeps the contents, unlike create: one byte written at position 0 turns
  // "hello" into "Jello".
  ASSERT_EQ(dos().open("old.txt", kOpenWrite, handle), kDosOk);
  EXPECT_EQ(dos().read(handle, buffer, 1, done), kDosAccessDenied);
  EXPECT_EQ(dos().write(handle, "J", 1, done), kDosOk);
  EXPECT_EQ(dos().close(handle), kDosOk);
  EXPECT_EQ(readFile("old.txt"), "Jello");
}

TEST_F(DosFiles, AFullFileShowsAsAShortWrite) {
  // The file size limit stands in for a full disk: the write stores what fits.
  struct sigaction ignore {
  }, previous{};
  // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the write
  // come back with an error instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process without privileges could not raise the hard
  // limit again.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);

  int handle = -1;
  int created = dos().create("PULS.EXE", handle);
  const std::string bytes(101, 'p');
  uint16_t done = 0;
  // If create failed, its code is carried on and no write is tried on a handle that was never set.
  int first = created == kDosOk ? dos().write(handle, bytes.data(), 101, done) : created;
  uint16_t doneAtLimit = done;
  // With 100 bytes stored nothing more fits, so this write fails on the host, yet DOS reports
  // success with a count of 0. Callers detect a full disk by the count, not by the code.
  int second = created == kDosOk ? dos().write(handle, bytes.data(), 1, done) : created;
  // The limit applies to the whole process, so it is lifted before the checks, which may write
  // output or leave the test early.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  ASSERT_EQ(created, kDosOk);
  EXPECT_EQ(first, kDosOk);
  EXPECT_EQ(doneAtLimit, 100);
  EXPECT_EQ(second, kDosOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(dos().close(handle), kDosOk);
  EXPECT_EQ(readFile("PULS.EXE").size(), 100u);
}

TEST_F(DosFiles, DateTimeAttributesRenameAndRemove) {
  writeFile("A.DAT", "a");
  setModified("A.DAT", 1991, 12, 25, 8, 7, 6);
  int handle = -1;
  ASSERT_EQ(dos().open("a.dat", kOpenRead, handle), kDosOk);
  uint16_t date = 0, time = 0;
  EXPECT_EQ(dos().fileDateTime(handle, date, time), kDosOk);
  // The year is counted from 1980, so 1991 is 11; with month 12 and day 25 the packed word is 5632
  // + 384 + 25 = 6041.
  EXPECT_EQ(date, (11 << 9) | (12 << 5) | 25);
  // Seconds are stored in steps of two, so 6 becomes 3 and the word is 16384 + 224 + 3 = 16611. An
  // odd second would be lost.
  EXPECT_EQ(time, (8 << 11) | (7 << 5) | 3);
  EXPECT_EQ(dos().close(handle), kDosOk);
  EXPECT_EQ(dos().fileDateTime(handle, date, time), kDosInvalidHandle);

  mkdir("SUB", 0755);
  writeFile("RO.DAT", "r");
  makeReadOnly("RO.DAT");
  mkfifo("PIPE.MOD", 0644);
  struct Case {
    const char* name;
    int error;
    uint8_t attributes;
  };
  const Case cases[] = {{"a.dat", kDosOk, kAttrArchive},
                        {"sub", kDosOk, kAttrDirectory},
                        {"RO.DAT", kDosOk, kAttrArchive | kAttrReadOnly},
                        {"PIPE.MOD", kDosFileNotFound, 0xEE},
                        {"NONE.DAT", kDosFileNotFound, 0xEE}};
  for (const Case& c : cases) {
    // 0xEE is a marker that no successful row expects; finding it again shows that a failed call
    // wrote nothing.
    uint8_t attributes = 0xEE;
    EXPECT_EQ(dos().attributes(c.name, attributes), c.error) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
  }

  for (const char* name : {"a.dat", "RO.DAT"}) {
    // The two start equal, but the ASSERT on the name and the check on the handle's result ensure
    // that the comparison is between values both calls reported.
    uint8_t byName = 0, byHandle = 0;
    ASSERT_EQ(dos().attributes(name, byName), kDosOk) << name;
    ASSERT_EQ(dos().open(name, kOpenRead, handle), kDosOk) << name;
    EXPECT_EQ(dos().fileAttributes(handle, byHandle), kDosOk) << name;
    EXPECT_EQ(byHandle, byName) << name;
    EXPECT_EQ(dos().close(handle), kDosOk);
    EXPECT_EQ(dos().fileAttributes(handle, byHandle), kDosInvalidHandle) << name;
  }

  // Replacing in one step keeps one entry, in the case it already had.
  writeFile("puls.exe", "old");
  writeFile("PULS.NEW", "new");
  // The target name matches puls.exe, so that entry is replaced and its spelling kept. Taking the
  // name literally would leave puls.exe and PULS.EXE side by side on a host that tells case apart.
  EXPECT_EQ(dos().rename("PULS.NEW", "PULS.EXE"), kDosOk);
  EXPECT_EQ(readFile("puls.exe"), "new");
  EXPECT_FALSE(std::filesystem::exists("PULS.NEW"));
  EXPECT_FALSE(std::filesystem::exists("PULS.EXE"));
  // Here source and target are the same entry, so the new spelling is taken over, where the rename
  // above kept the old one.
  EXPECT_EQ(dos().rename("puls.exe", "Puls.Exe"), kDosOk);  // a change of case only
  EXPECT_EQ(readFile("Puls.Exe"), "new");
  EXPECT_EQ(dos().rename("a.dat", "B.DAT"), kDosOk);
  EXPECT_EQ(readFile("B.DAT"), "a");
  EXPECT_EQ(dos().remove("b.dat"), kDosOk);
  EXPECT_FALSE(std::filesystem::exists("B.DAT"));
}

}  // namespace
}  // namespace pc
