// The copier in a destination folder that others can write: what they put
// there under the names it uses is never written through.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "companions/copier.h"
#include "companions/dozazed.h"
#include "companions/drawing_store.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/support/coarse_times_disk.h"
#include "tests/support/full_disk.h"
#include "tests/support/loop_disk.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const char kRequest[] =
    "F=A:GRP1,USER01\nTO=B:GRP2,USER02\nOP=1\nDM=@\nDW=P1-0001@@@@@@@@@@\n";

// The copier on the request already written as $pxr0000.prm.
int run_copier_on_written_request(CopyPassHook pass_hook = nullptr) {
  std::vector<std::string> args = {"DOZAZED.EXE", "P=\\$pxr0000.prm"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return run_dozazed(static_cast<int>(args.size()), argv.data(), pass_hook);
}

int run_copier(CopyPassHook pass_hook = nullptr) {
  write_bytes("$pxr0000.prm", kRequest);
  return run_copier_on_written_request(pass_hook);
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The number in the name of the next file this process writes aside.
unsigned long next_aside_number(const std::string& dir) {
  StoreFolder folder;
  if (open_folder_at(dir, &folder) != FolderOpen::kOpened) return 0;
  AsideFile probe;
  if (create_aside(folder, &probe) != 0) return 0;
  discard_aside(folder, &probe);
  close_folder(&folder);
  std::string n = probe.name.substr(probe.name.rfind('-') + 1);
  return std::strtoul(n.c_str(), nullptr, 10) + 1;
}

// The copier on kRequest, its standard error in *err. Root reads and
// writes anywhere: as root it runs with another user's ids, which must be
// able to enter the working directory.
int run_copier_as_another_user(std::string* err) {
  write_bytes("$pxr0000.prm", kRequest);
  const bool root = geteuid() == 0;
  // The request is read only when it is the running user's own.
  if (root && chown("$pxr0000.prm", 65534, 65534) != 0) return -1;
  testing::internal::CaptureStderr();
  if (root && (setegid(65534) != 0 || seteuid(65534) != 0)) std::abort();
  int status = run_copier_on_written_request();
  if (root && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
  *err = testing::internal::GetCapturedStderr();
  return status;
}

}  // namespace

TEST(CopierPosix, LinksUnderItsNamesAreNeverWrittenThrough) {
  TempDir tmp;
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("outside", "not theirs to change");
  const std::string dst = "b:/GRP2/USER02/";
  // The copier's old fixed temporary names, the next names it will write
  // aside under, and the drawing itself, all links to a file outside.
  std::vector<std::string> links = {"$DOZAZED.TMP", "$INDEX.NEW"};
  unsigned long n = next_aside_number(host_path("B:\\GRP2\\USER02"));
  for (unsigned long i = n; i < n + 3; ++i)
    links.push_back("$DZ" + std::to_string(getpid()) + "-" +
                    std::to_string(i) + ".TMP");
  std::string outside = tmp.path() + "/outside";
  for (const std::string& l : links)
    ASSERT_EQ(0, symlink(outside.c_str(), (dst + l).c_str())) << l;
  ASSERT_EQ(0, symlink(outside.c_str(), (dst + "P1-0001").c_str()));

  EXPECT_EQ(kCopierAllCopied, run_copier());
  EXPECT_EQ("not theirs to change", read_bytes("outside"));
  // The drawing's link was replaced by the copy itself; the planted links
  // are still there, untouched.
  EXPECT_FALSE(is_link(dst + "P1-0001"));
  EXPECT_EQ("the drawing", read_bytes(dst + "P1-0001"));
  for (const std::string& l : links) EXPECT_TRUE(is_link(dst + l)) << l;
}

// A drawing in the source that is a symbolic link (to a file of someone
// else's choosing) or a FIFO is not read: not copied, and nothing waits.
TEST(CopierPosix, ASourceDrawingThatIsALinkOrAFifoIsNotRead) {
  struct Case {
    const char* what;
    void (*plant)(const std::string& at);
  } const cases[] = {
      {"a link", [](const std::string& at) {
         write_bytes("secret", "not a drawing");
         ASSERT_EQ(0, symlink((std::filesystem::current_path() / "secret").c_str(),
                              at.c_str()));
       }},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(0, mkfifo(at.c_str(), 0666)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    make_dir("a:/GRP1/USER01");
    make_dir("b:/GRP2/USER02");
    c.plant("a:/GRP1/USER01/P1-0001");
    EXPECT_EQ(kCopierSomeNotCopied, run_copier());
    EXPECT_FALSE(file_exists("b:/GRP2/USER02/P1-0001"));
  }
}

// An index that is a link is never read into the new one (it could name
// any file the copier can read) nor replaced, and one that cannot be read
// is not replaced by one that lacks its lines: the drawings are not
// copied, and the lines say so, never "copied".
TEST(CopierPosix, AnIndexThatIsALinkIsNeitherReadNorReplaced) {
  const char* const kinds[] = {"a link", "a folder"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    TempDir tmp;
    make_dir("a:/GRP1/USER01");
    make_dir("b:/GRP2/USER02");
    write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
    write_bytes("secret", "P1-0001\tSECRET\tLINE\r\n");
    std::string secret = tmp.path() + "/secret";
    if (std::string(kind) == "a link")
      ASSERT_EQ(0, symlink(secret.c_str(), "b:/GRP2/USER02/$INDEX.TXT"));
    else
      make_dir("b:/GRP2/USER02/$INDEX.TXT");
    testing::internal::CaptureStderr();
    EXPECT_EQ(kCopierSomeNotCopied, run_copier());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              err.find(": cannot read the index of b:/GRP2/USER02: "
                       "nothing copied there\n"))
        << err;
    EXPECT_NE(std::string::npos,
              err.find("P1-0001: the destination's index cannot be read: not "
                       "copied\n"))
        << err;
    EXPECT_FALSE(file_exists("b:/GRP2/USER02/P1-0001"));
    std::vector<IndexEntry> entries;
    EXPECT_EQ(-1, read_index(host_path("B:\\GRP2\\USER02"), &entries));
    if (std::string(kind) == "a link") {
      EXPECT_TRUE(is_link("b:/GRP2/USER02/$INDEX.TXT"));
    }
  }
}

namespace {

mode_t mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A process id that no process has: a child that has ended.
pid_t ended_pid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status;
  waitpid(pid, &status, 0);
  return pid;
}

}  // namespace

// Below the drive nothing is followed: a link where a folder or a drawing
// belongs, at the source or the destination, copies nothing through it
// and is said; the drive itself may be a link.
TEST(CopierPosix, LinksBelowTheDriveAreNeverFollowed) {
  struct Case {
    const char* what;
    void (*plant)();
    bool copied;
  } const cases[] = {
      {"the drive a link to a folder",
       [] {
         make_dir("elsewhere");
         ASSERT_EQ(0, symlink("elsewhere", "b:"));
       },
       true},
      {"the destination user folder a link",
       [] {
         make_dir("b:/GRP2");
         ASSERT_EQ(0, symlink("../../outside", "b:/GRP2/USER02"));
       },
       false},
      {"the destination group folder a link",
       [] {
         make_dir("b:");
         ASSERT_EQ(0, symlink("../outside", "b:/GRP2"));
         make_dir("outside/USER02");
       },
       false},
      {"the source drawing a link",
       [] {
         make_dir("b:");
         remove("a:/GRP1/USER01/P1-0001");
         ASSERT_EQ(0, symlink("../../../outside/secret", "a:/GRP1/USER01/P1-0001"));
       },
       false},
      {"the source drawing a link to a device",
       [] {
         make_dir("b:");
         remove("a:/GRP1/USER01/P1-0001");
         ASSERT_EQ(0, symlink("/dev/zero", "a:/GRP1/USER01/P1-0001"));
       },
       false},
      {"the source drawing a FIFO",
       [] {
         make_dir("b:");
         remove("a:/GRP1/USER01/P1-0001");
         ASSERT_EQ(0, mkfifo("a:/GRP1/USER01/P1-0001", 0666));
       },
       false},
      {"the source user folder a link",
       [] {
         make_dir("b:");
         make_dir("outside/U");
         write_bytes("outside/U/P1-0001", "secret");
         std::error_code ec;
         std::filesystem::remove_all("a:/GRP1/USER01", ec);
         ASSERT_EQ(0, symlink("../../outside/U", "a:/GRP1/USER01"));
       },
       false},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    make_dir("a:/GRP1/USER01");
    make_dir("outside");
    write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
    write_bytes("outside/secret", "secret");
    c.plant();
    int status = run_copier();
    EXPECT_EQ(c.copied ? kCopierAllCopied : kCopierSomeNotCopied, status)
        << c.what;
    EXPECT_EQ(c.copied, file_exists("b:/GRP2/USER02/P1-0001")) << c.what;
    if (c.copied) {
      EXPECT_EQ("the drawing", read_bytes("b:/GRP2/USER02/P1-0001")) << c.what;
    }
    EXPECT_FALSE(file_exists("outside/P1-0001")) << c.what;
    EXPECT_FALSE(file_exists("outside/USER02/P1-0001")) << c.what;
    EXPECT_EQ("secret", read_bytes("outside/secret")) << c.what;
  }
}

// A copy keeps its source's permission bits, and a folder made for it its
// source folder's, whatever the umask; the message file is its owner's.
TEST(CopierPosix, CopiesAreNoMoreReadableThanTheirSources) {
  TempDir tmp;
  mode_t old_mask = umask(0);
  make_dir("a:/GRP1/USER01");
  make_dir("b:");
  chmod("a:/GRP1", 0750);
  chmod("a:/GRP1/USER01", 0700);
  write_bytes("a:/GRP1/USER01/P1-0001", "private");
  chmod("a:/GRP1/USER01/P1-0001", 0600);
  write_bytes("a:/GRP1/USER01/P1-0002", "group");
  chmod("a:/GRP1/USER01/P1-0002", 0640);
  write_bytes("a:/GRP1/USER01/$INDEX.TXT", "P1-0001\tKATO\t\r\n");
  chmod("a:/GRP1/USER01/$INDEX.TXT", 0640);
  write_bytes("$pxr0000.prm",
              "F=A:GRP1,USER01\nTO=B:GRP2,USER02\nOP=1\nDM=@\nDW=P1-0001\n"
              "DW=P1-0002\n");
  std::vector<std::string> args = {"DOZAZED.EXE", "P=\\$pxr0000.prm",
                                    "m=\\$dozazed.msg"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  EXPECT_EQ(kCopierAllCopied,
            run_dozazed(static_cast<int>(args.size()), argv.data(), nullptr));
  umask(old_mask);
  EXPECT_EQ(0750u, mode_of("b:/GRP2"));
  EXPECT_EQ(0700u, mode_of("b:/GRP2/USER02"));
  EXPECT_EQ(0600u, mode_of("b:/GRP2/USER02/P1-0001"));
  EXPECT_EQ(0640u, mode_of("b:/GRP2/USER02/P1-0002"));
  EXPECT_EQ(0600u, mode_of("$dozazed.msg"));
  // A first index takes its source's bits, a later one those it replaces.
  EXPECT_EQ(0640u, mode_of("b:/GRP2/USER02/$INDEX.TXT"));
  chmod("b:/GRP2/USER02/$INDEX.TXT", 0604);
  remove("$dozazed.msg");
  EXPECT_EQ(kCopierAllCopied,
            run_dozazed(static_cast<int>(args.size()), argv.data(), nullptr));
  EXPECT_EQ(0604u, mode_of("b:/GRP2/USER02/$INDEX.TXT"));
}

// What a copier killed in the middle of a copy left aside goes, when it
// was this user's and its process is gone; anything else stays.
TEST(CopierPosix, AsideFilesOfEndedCopiersAreRemoved) {
  TempDir tmp;
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  const std::string dst = "b:/GRP2/USER02/";
  const std::string dead = std::to_string(ended_pid());
  const std::string alive = std::to_string(getppid());
  struct Left {
    std::string name;
    bool removed;
    bool another_users;
  } const left[] = {
      {"$DZ" + dead + "-1.TMP", true, false},
      {"$DZ" + dead + "-25.TMP", true, false},
      {"$DZ" + alive + "-1.TMP", false, false},  // still copying
      {"$DZ" + dead + "-1.TMP.KEEP", false, false},
      {"$DZ" + dead + "-X.TMP", false, false},
      {"$DZ" + dead + "-2.TMP", false, true},
  };
  for (const Left& l : left) {
    write_bytes(dst + l.name, "unfinished");
    if (l.another_users && geteuid() == 0) {
      ASSERT_EQ(0, lchown((dst + l.name).c_str(), 65534, 65534));
    }
  }
  ASSERT_EQ(0, symlink("P1-0001", (dst + "$DZ" + dead + "-3.TMP").c_str()));
  EXPECT_EQ(kCopierAllCopied, run_copier());
  for (const Left& l : left) {
    if (l.another_users && geteuid() != 0) continue;
    EXPECT_EQ(!l.removed, file_exists(dst + l.name)) << l.name;
  }
  EXPECT_TRUE(is_link(dst + "$DZ" + dead + "-3.TMP"));
}

namespace {

// The copier run on $pxr0000.prm under strace, with strace's options
// (what to trace, where to, what to fail) before the program.
Captured copier_under_strace(const std::vector<std::string>& options) {
  // LeakSanitizer cannot run under ptrace: a sanitizer build's copier
  // would end in its fatal error instead of copying.
  const char* asan = getenv("ASAN_OPTIONS");
  std::string no_leaks = std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                         (asan && *asan ? ":" : "") + "detect_leaks=0";
  std::vector<std::string> argv = {"strace", "-f", "-qq", "-E", no_leaks};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(built_program("DOZAZED.EXE"));
  argv.push_back("P=\\$pxr0000.prm");
  return run_captured("/usr/bin/strace", argv);
}

}  // namespace

// Each copy is on the disk before it takes the drawing's name, so that a
// crash never leaves a drawing that is only partly there: flushed on its
// own descriptor, or with its whole file system by a syncfs that tells
// every failure, or, where a journal commits every change in order (an
// ext4 with its journal, XFS), written out on its own descriptor and
// taken to the disk by the folder's flush after the renames, before the
// copier ends. What reaches the disk is seen from outside the program,
// in strace's record of its calls.
TEST(CopierPosix, ACopyIsFlushedToTheDiskBeforeItTakesItsName) {
  if (!file_exists("/usr/bin/strace")) GTEST_SKIP() << "no strace";
  struct Place {
    const char* what;
    std::vector<std::string> mkfs;  // none: the test's own folder
    int mib;
  } const places[] = {
      {"the test's folder", {}, 0},
      {"an ext4 with its journal", {"mkfs.ext4", "-q", "-F"}, 64},
      {"an XFS", {"mkfs.xfs", "-q", "-f"}, 320},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    const bool journal = !place.mkfs.empty();
    TempDir tmp;
    std::unique_ptr<LoopDisk> disk;
    if (journal) {
      disk.reset(new LoopDisk(tmp.path() + "/b:", place.mkfs, place.mib));
      if (!disk->mounted()) {
        std::printf("not tried on %s: %s\n", place.what, disk->why().c_str());
        continue;
      }
    }
    make_dir("a:/GRP1/USER01");
    make_dir("b:/GRP2/USER02");
    write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
    write_bytes("a:/GRP1/USER01/P1-0002", "another");
    write_bytes("$pxr0000.prm", std::string(kRequest) + "DW=P1-0002\n");
    Captured r = copier_under_strace(
        {"-y", "-o", "calls.log", "-e",
         "trace=fsync,fdatasync,syncfs,sync_file_range,rename,renameat,"
         "renameat2"});
    ASSERT_EQ(0, r.status) << r.err;
    ASSERT_EQ("the drawing", read_bytes("b:/GRP2/USER02/P1-0001"));
    // rename("b:/GRP2/USER02/$DZ1-1.TMP", ...) after fsync(4</.../$DZ1-1.TMP>),
    // or after syncfs(3</.../b:/GRP2/USER02>), or after sync_file_range(4<
    // /.../$DZ1-1.TMP>, 0, 0, ...WAIT_AFTER) with the folder's fsync to come.
    std::istringstream calls(read_bytes("calls.log"));
    std::string line, synced, written_out;
    bool whole = false, folder_flushed = false;
    int renames = 0;
    while (std::getline(calls, line)) {
      const bool ok = line.find("= 0") != std::string::npos;
      if (line.find("syncfs(") != std::string::npos && ok &&
          line.find("/b:/GRP2/USER02>") != std::string::npos)
        whole = true;
      else if (line.find("sync_file_range(") != std::string::npos) {
        if (ok && line.find("WAIT_AFTER") != std::string::npos)
          written_out += line + "\n";
      } else if (line.find("fsync(") != std::string::npos && ok &&
                 line.find("/b:/GRP2/USER02>") != std::string::npos) {
        folder_flushed = true;
      } else if (line.find("sync(") != std::string::npos) {
        synced += line + "\n";
      }
      size_t from = line.find("rename");
      if (from == std::string::npos) continue;
      size_t name = line.find("$DZ", from);
      ASSERT_NE(std::string::npos, name) << line;
      std::string aside = line.substr(name, line.find('"', name) - name);
      const bool out = written_out.find("/" + aside + ">") != std::string::npos;
      const bool flushed = synced.find("/" + aside + ">") != std::string::npos;
      EXPECT_TRUE(whole || flushed || (journal && out))
          << line;
      if (journal) {
        EXPECT_TRUE(out) << "the journal's way was not taken: " << line;
      }
      folder_flushed = false;
      ++renames;
    }
    EXPECT_GE(renames, 2) << read_bytes("calls.log");
    EXPECT_TRUE(folder_flushed) << "no flush of the folder after the renames\n"
                                << read_bytes("calls.log");
  }
}

// On an ext4 with its journal the write-out is what tells a copy's failed
// write-back (the folder's flush commits only the names): each failing,
// no copy takes its name, the older copy stays whole, and the request
// ends with some not copied.
TEST(CopierPosix, ACopyWhoseWriteOutFailsIsNotCopied) {
  if (!file_exists("/usr/bin/strace")) GTEST_SKIP() << "no strace";
  TempDir tmp;
  LoopDisk disk(tmp.path() + "/b:", {"mkfs.ext4", "-q", "-F"}, 64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("b:/GRP2/USER02/P1-0001", "an older copy");
  write_bytes("$pxr0000.prm", kRequest);
  // Every sync_file_range fails: the head start, which nothing waits on,
  // and the write-out, which the copy waits on.
  Captured r = copier_under_strace({"-o", "/dev/null", "-e",
                                    "trace=sync_file_range", "-e",
                                    "inject=sync_file_range:error=EIO"});
  EXPECT_EQ(kCopierSomeNotCopied, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("cannot write the copy to the disk"))
      << r.err;
  EXPECT_EQ("an older copy", read_bytes("b:/GRP2/USER02/P1-0001"));
  for (const std::string& name : dollar_files("b:/GRP2/USER02"))
    EXPECT_EQ(std::string::npos, name.find(".TMP")) << name;
}

// A destination that cannot be made is said once, with the reason, before
// its drawings are told one by one.
TEST(CopierPosix, ADestinationThatCannotBeMadeIsSaidWithItsReason) {
  struct Case {
    const char* what;
    void (*plant)();
    const char* line;
  } const cases[] = {
      {"no drive b:", [] {},
       ": no such drive: B: (nothing copied to B:GRP2,USER02)"},
      // Root writes anywhere: the copier runs with another user's ids.
      {"a drive that cannot be written", [] { make_dir("b:"); },
       ": cannot make the folder of B:GRP2,USER02 (Permission denied): "
       "nothing copied there"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    chmod(tmp.path().c_str(), 0755);  // another user enters it
    make_dir("a:/GRP1/USER01");
    write_bytes("a:/GRP1/USER01/P1-0001", "drawing");
    c.plant();
    if (file_exists("b:")) chmod("b:", 0555);
    std::string err;
    int status = run_copier_as_another_user(&err);
    if (file_exists("b:")) chmod("b:", 0755);
    EXPECT_EQ(kCopierSomeNotCopied, status) << c.what;
    const std::string first = err.substr(0, err.find('\n'));
    const std::string line = c.line;
    EXPECT_TRUE(first.size() > line.size() &&
                first.compare(first.size() - line.size(), line.size(), line) == 0)
        << c.what << "\n" << err;
    EXPECT_NE(std::string::npos,
              err.find("P1-0001: the destination cannot be made"))
        << c.what << "\n" << err;
  }
}

// A drawing the copier may not open is told with the system's reason.
TEST(CopierPosix, ASourceThatCannotBeOpenedIsToldWithItsReason) {
  TempDir tmp;
  chmod(tmp.path().c_str(), 0755);  // another user enters it
  make_dir("a:/GRP1/USER01");
  make_dir("b:");
  chmod("b:", 0777);  // and makes the destination there
  write_bytes("a:/GRP1/USER01/P1-0001", "drawing");
  chmod("a:/GRP1/USER01/P1-0001", 0);
  std::string err;
  EXPECT_EQ(kCopierSomeNotCopied, run_copier_as_another_user(&err));
  EXPECT_NE(std::string::npos,
            err.find("P1-0001: reading failed (Permission denied)\n"))
      << err;
}

// A copy the disk has no room for is told with the system's reason.
TEST(CopierPosix, AWriteThatFailsIsToldWithItsReason) {
  TempDir tmp;
  SmallDisk disk(tmp.path() + "/b:");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system";
  make_dir("a:/GRP1/USER01");
  write_bytes("a:/GRP1/USER01/P1-0001", std::string(100 * 1024, 'x'));
  testing::internal::CaptureStderr();
  EXPECT_EQ(kCopierSomeNotCopied, run_copier());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            err.find("P1-0001: writing failed (No space left on device)\n"))
      << err;
}

namespace {

// A save that writes the drawing over in place, its size unchanged.
const char kFirstSave[] = "first save", kSecondSave[] = "other save";
void save_again_in_place(const std::string& from, int pass) {
  if (pass != 0) return;
  int fd = open(from.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(static_cast<ssize_t>(sizeof kSecondSave - 1),
            write(fd, kSecondSave, sizeof kSecondSave - 1));
  close(fd);
}

}  // namespace

// Where a file's times keep to the clock's tick, a save that ends within
// the tick of the change the copier's first look at the drawing showed
// leaves the drawing's stamp as it was: the copy read meanwhile must not
// pass for the drawing. (Saved just before the copy, saved again right
// after its bytes were read: each round a few hundred microseconds.)
TEST(CopierPosix, ASaveWithinTheTickOfTheLastOneIsNotMissed) {
  TempDir tmp;
  CoarseTimesDisk disk(tmp.path() + "/disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a ramfs here";
  make_dir(tmp.path() + "/disk/a/GRP1/USER01");
  ASSERT_EQ(0, symlink((tmp.path() + "/disk/a").c_str(), "a:"));
  make_dir("b:");
  const std::string src = "a:/GRP1/USER01/P1-0001";
  const std::string copy = "b:/GRP2/USER02/P1-0001";
  for (int round = 0; round < 8; ++round) {
    write_bytes(src, kFirstSave);
    int status = run_copier(save_again_in_place);
    ASSERT_EQ(kSecondSave, read_bytes(src));
    EXPECT_EQ(kCopierAllCopied, status) << "round " << round;
    EXPECT_EQ(kSecondSave, read_bytes(copy)) << "round " << round;
  }
}
