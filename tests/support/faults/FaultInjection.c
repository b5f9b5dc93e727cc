/* A library loaded ahead of the C library (LD_PRELOAD) into a program under
 * test, to break its file work at a moment the test chooses:
 *
 *   ORVALIS_FAULT_KILL=CALL:PATH-PART:N   the process kills itself (SIGKILL,
 *                                         as a power cut or kill -9 ends it)
 *                                         just before the Nth call of CALL on
 *                                         a file whose path holds PATH-PART
 *   ORVALIS_FAULT_FAIL=CALL:PATH-PART:ERR every such call fails with ERR
 *                                         (ENOSPC, EACCES, EROFS, EIO) and
 *                                         does nothing
 *
 * A PATH-PART ending in '$' must end the path: "Orvalis0.mdb$" names the
 * database file and not its -wal and -shm companions.
 *
 * CALL is one of open (for writing only), write, pwrite, ftruncate, fsync,
 * fallocate, rename (the old or the new name), unlink. The variables are
 * read at every call, so a program may set them itself at the moment its
 * test is about. Nothing here is part of Orvalis; it is built for tests only
 * and never instrumented by the sanitizers, which it must come before. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int kill_count = 0;

/* The path an open descriptor names, or "" when it names none. */
static void path_of_fd(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, size - 1);
  path[n > 0 ? n : 0] = '\0';
}

/* Whether RULE ("CALL:PATH-PART:VALUE") names CALL and PATH; its value then in VALUE. */
static int rule_matches(const char* rule, const char* call, const char* path, char* value, size_t size) {
  if (!rule || !path || !*path) return 0;
  const char* first = strchr(rule, ':');
  if (!first) return 0;
  const char* second = strchr(first + 1, ':');
  if (!second) return 0;
  if ((size_t)(first - rule) != strlen(call) || strncmp(rule, call, strlen(call)) != 0) return 0;
  char part[512];
  size_t length = (size_t)(second - first - 1);
  if (length >= sizeof part) return 0;
  memcpy(part, first + 1, length);
  part[length] = '\0';
  /* A part ending in '$' names the end of the path (the file itself, not its companions). */
  if (length > 0 && part[length - 1] == '$') {
    part[--length] = '\0';
    const size_t whole = strlen(path);
    int found = 0;
    /* Any of the names (rename passes two, one a line) may end so. */
    for (const char* line = path; line && *line;) {
      const char* end = strchr(line, '\n');
      const size_t size = end ? (size_t)(end - line) : whole - (size_t)(line - path);
      if (size >= length && strncmp(line + size - length, part, length) == 0) found = 1;
      line = end ? end + 1 : NULL;
    }
    if (!found) return 0;
  } else if (!strstr(path, part)) {
    return 0;
  }
  snprintf(value, size, "%s", second + 1);
  return 1;
}

static int errno_named(const char* name) {
  if (strcmp(name, "ENOSPC") == 0) return ENOSPC;
  if (strcmp(name, "EACCES") == 0) return EACCES;
  if (strcmp(name, "EROFS") == 0) return EROFS;
  if (strcmp(name, "EIO") == 0) return EIO;
  return EIO;
}

/* Called before CALL on PATH: kills the process when the kill is due, and
 * gives the errno to fail with (0: go on). */
static int fault_before(const char* call, const char* path) {
  char value[64];
  if (rule_matches(getenv("ORVALIS_FAULT_KILL"), call, path, value, sizeof value)) {
    if (++kill_count >= atoi(value)) raise(SIGKILL);
  }
  if (rule_matches(getenv("ORVALIS_FAULT_FAIL"), call, path, value, sizeof value)) return errno_named(value);
  return 0;
}

static int fault_before_fd(const char* call, int fd) {
  if (!getenv("ORVALIS_FAULT_KILL") && !getenv("ORVALIS_FAULT_FAIL")) return 0;
  char path[4096];
  path_of_fd(fd, path, sizeof path);
  return fault_before(call, path);
}

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, name))

static int open_with(const char* name, int dirfd, const char* path, int flags, mode_t mode, int at) {
  if ((flags & (O_WRONLY | O_RDWR)) != 0) {
    int error = fault_before("open", path);
    if (error) {
      errno = error;
      return -1;
    }
  }
  if (at) return NEXT(int (*)(int, const char*, int, ...), name)(dirfd, path, flags, mode);
  return NEXT(int (*)(const char*, int, ...), name)(path, flags, mode);
}

#define MODE_ARG(flags, mode)                       \
  mode_t mode = 0;                                  \
  if ((flags) & (O_CREAT | O_TMPFILE)) {            \
    va_list args;                                   \
    va_start(args, flags);                          \
    mode = (mode_t)va_arg(args, int);               \
    va_end(args);                                   \
  }

int open(const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return open_with("open", 0, path, flags, mode, 0);
}
int open64(const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return open_with("open64", 0, path, flags, mode, 0);
}
int openat(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return open_with("openat", dirfd, path, flags, mode, 1);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return open_with("openat64", dirfd, path, flags, mode, 1);
}

#define FD_CALL(ret, name, call, fail, params, args)     \
  ret name params {                                      \
    int error = fault_before_fd(call, fd);               \
    if (error) {                                         \
      errno = error;                                     \
      return fail;                                       \
    }                                                    \
    return NEXT(ret(*) params, #name) args;              \
  }

FD_CALL(ssize_t, write, "write", -1, (int fd, const void* buffer, size_t count), (fd, buffer, count))
FD_CALL(ssize_t, pwrite, "pwrite", -1, (int fd, const void* buffer, size_t count, off_t offset),
        (fd, buffer, count, offset))
FD_CALL(ssize_t, pwrite64, "pwrite", -1, (int fd, const void* buffer, size_t count, off64_t offset),
        (fd, buffer, count, offset))
FD_CALL(int, ftruncate, "ftruncate", -1, (int fd, off_t length), (fd, length))
FD_CALL(int, ftruncate64, "ftruncate", -1, (int fd, off64_t length), (fd, length))
FD_CALL(int, fsync, "fsync", -1, (int fd), (fd))
FD_CALL(int, fdatasync, "fsync", -1, (int fd), (fd))
FD_CALL(int, fallocate, "fallocate", -1, (int fd, int mode, off_t offset, off_t length), (fd, mode, offset, length))

int posix_fallocate(int fd, off_t offset, off_t length) {
  int error = fault_before_fd("fallocate", fd);
  if (error) return error;
  return NEXT(int (*)(int, off_t, off_t), "posix_fallocate")(fd, offset, length);
}

int rename(const char* from, const char* to) {
  /* One call, whichever of its two names the test names. */
  char both[8192];
  snprintf(both, sizeof both, "%s\n%s", from, to);
  int error = fault_before("rename", both);
  if (error) {
    errno = error;
    return -1;
  }
  return NEXT(int (*)(const char*, const char*), "rename")(from, to);
}

int unlink(const char* path) {
  int error = fault_before("unlink", path);
  if (error) {
    errno = error;
    return -1;
  }
  return NEXT(int (*)(const char*), "unlink")(path);
}
