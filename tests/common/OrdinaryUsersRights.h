#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace KlTest {

// While it lives, this thread's file accesses are checked as those of an
// ordinary user (nobody) would be, where the tests run as root, whose
// rights pass every check: a folder of mode 000 is one that cannot be read.
// Only this thread's file-system ids change (and with them root's rights to
// pass permissions), so the rest of the process goes on as before. The
// folders it reaches must let that user through.
class TOrdinaryUsersRights {
 public:
  TOrdinaryUsersRights() {
    if (geteuid() != 0)
      return;
    setfsgid(65534);
    setfsuid(65534);
    FSwitched = true;
  }
  ~TOrdinaryUsersRights() {
    if (!FSwitched)
      return;
    setfsuid(0);
    setfsgid(0);
  }
  TOrdinaryUsersRights(const TOrdinaryUsersRights &) = delete;
  TOrdinaryUsersRights &operator=(const TOrdinaryUsersRights &) = delete;

 private:
  bool FSwitched = false;
};

}  // namespace KlTest
