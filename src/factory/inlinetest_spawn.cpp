#include "factory/inlinetest_spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int INLINETEST_nSpawn(const char *const *argv, bool bQuiet, const char *pcDirectory) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (bQuiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (pcDirectory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, pcDirectory);
  pid_t pid = -1;
  const int nSpawn = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char *const *>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (nSpawn != 0) {
    errno = nSpawn;
    return -1;
  }
  int nStatus = 0;
  while (waitpid(pid, &nStatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return nStatus;
}
