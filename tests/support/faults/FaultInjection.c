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
 *   ORVALIS_FAULT_FAIL=CALL:PATH-PART:ERR:N  the same from the Nth such call
 *                                         on (a disk that fills up later)
 *
 * A PATH-PART ending in '$' must end the path: "Orvalis0.mdb$" names the
 * database file and not its -wal and -shm companions.
 *
 * CALL is one of open (for writing only; a check whether a file may be
 * written counts as one), write, pwrite, ftruncate, fsync, fallocate, rename
 * (the old or the new name), unlink. The variables are
 * read at every call, so a program may set them itself at the moment its
 * test is about.
 *
 * A power cut, as SQLite's own crash tests and LazyFS make one: what the
 * disk holds is what was synced, nothing written after.
 *
 *   ORVALIS_POWERCUT_FOLDER=PATH-PART     the files whose paths hold it are
 *                                         watched (a -shm file never: SQLite
 *                                         builds it afresh after a crash)
 *   ORVALIS_POWERCUT_JOURNAL=FILE         where the bytes each watched write
 *                                         replaces are kept until the file
 *                                         is synced (fsync, fdatasync)
 *   ORVALIS_POWERCUT_UNDO=FILE            read when the library is loaded:
 *                                         every write FILE kept that was
 *                                         never synced is undone, the latest
 *                                         first, and FILE removed; the
 *                                         program then starts on what a disk
 *                                         would hold after the cut
 *
 * The cut itself is a kill (ORVALIS_FAULT_KILL, or the program's own) while
 * the journal is kept. Only file contents are undone: a file made, renamed
 * or removed stays so (a rename or removal ends what is kept of the name).
 *
 * Nothing here is part of Orvalis; it is built for tests only and never
 * instrumented by the sanitizers, which it must come before. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int kill_count = 0;
static int fail_count = 0;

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
  if (rule_matches(getenv("ORVALIS_FAULT_FAIL"), call, path, value, sizeof value)) {
    char* from = strchr(value, ':');
    if (from) {
      *from++ = '\0';
      if (++fail_count < atoi(from)) return 0;
    }
    return errno_named(value);
  }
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

/* ---- The power cut: what each watched write replaced, kept until synced. ---- */

enum { KEPT_WRITE = 1, KEPT_TRUNCATE = 2, KEPT_SYNCED = 3, KEPT_RENAMED = 4, KEPT_REMOVED = 5 };
static const uint32_t kept_magic = 0x4f504354; /* "OPCT" */

struct kept_head {
  uint32_t magic, kind, path_length, other_length;
  int64_t offset;   /* a write's first byte; a truncation's new length */
  int64_t length;   /* a write's byte count */
  int64_t old_size; /* the file's size before */
  int64_t old_length; /* bytes of the old content that follow the names */
};

static pthread_mutex_t kept_mutex = PTHREAD_MUTEX_INITIALIZER;
static int journal_fd = -1;

static ssize_t real_write(int fd, const void* buffer, size_t count) {
  return NEXT(ssize_t (*)(int, const void*, size_t), "write")(fd, buffer, count);
}
static ssize_t real_pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return NEXT(ssize_t (*)(int, const void*, size_t, off_t), "pwrite")(fd, buffer, count, offset);
}
static int real_open(const char* path, int flags, mode_t mode) {
  return NEXT(int (*)(const char*, int, ...), "open")(path, flags, mode);
}
static int real_ftruncate(int fd, off_t length) { return NEXT(int (*)(int, off_t), "ftruncate")(fd, length); }

static int write_whole(int fd, const void* data, size_t size) {
  const char* at = (const char*)data;
  while (size > 0) {
    ssize_t n = real_write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    at += n;
    size -= (size_t)n;
  }
  return 0;
}

/* Whether PATH is watched: it holds ORVALIS_POWERCUT_FOLDER and is no -shm file. */
static int watched(const char* path) {
  const char* folder = getenv("ORVALIS_POWERCUT_FOLDER");
  if (!folder || !*folder || !getenv("ORVALIS_POWERCUT_JOURNAL") || !path || !strstr(path, folder)) return 0;
  const size_t length = strlen(path);
  return !(length >= 4 && strcmp(path + length - 4, "-shm") == 0);
}

static void keep_record(uint32_t kind, const char* path, const char* other, int64_t offset, int64_t length,
                        int64_t old_size, const char* old, int64_t old_length) {
  pthread_mutex_lock(&kept_mutex);
  if (journal_fd < 0) {
    const char* journal = getenv("ORVALIS_POWERCUT_JOURNAL");
    journal_fd = real_open(journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  if (journal_fd >= 0) {
    struct kept_head head = {kept_magic, kind, (uint32_t)strlen(path), other ? (uint32_t)strlen(other) : 0,
                             offset, length, old_size, old_length};
    /* One record, one write: a kill never leaves half a record... */
    const size_t size = sizeof head + head.path_length + head.other_length + (size_t)old_length;
    char* record = malloc(size);
    if (record) {
      memcpy(record, &head, sizeof head);
      memcpy(record + sizeof head, path, head.path_length);
      if (other) memcpy(record + sizeof head + head.path_length, other, head.other_length);
      if (old_length > 0) memcpy(record + sizeof head + head.path_length + head.other_length, old, (size_t)old_length);
      /* ...and the program's own write comes only after it is kept. */
      write_whole(journal_fd, record, size);
      free(record);
    }
  }
  pthread_mutex_unlock(&kept_mutex);
}

/* The bytes [from, to) of the file at PATH, as it holds them now. */
static char* read_range(const char* path, int64_t from, int64_t to) {
  if (to <= from) return NULL;
  char* bytes = calloc(1, (size_t)(to - from));
  const int fd = real_open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd >= 0) {
    int64_t done = 0;
    while (done < to - from) {
      ssize_t n = pread(fd, bytes + done, (size_t)(to - from - done), from + done);
      if (n <= 0) break;
      done += n;
    }
    close(fd);
  }
  return bytes;
}

/* Before COUNT bytes are written to FD at OFFSET (-1: where the descriptor stands). */
static void keep_write(int fd, int64_t count, int64_t offset) {
  if (!getenv("ORVALIS_POWERCUT_JOURNAL") || count <= 0) return;
  char path[4096];
  path_of_fd(fd, path, sizeof path);
  if (!watched(path)) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (offset < 0) offset = (fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
  const int64_t end = offset + count < st.st_size ? offset + count : st.st_size;
  char* old = read_range(path, offset, end);
  keep_record(KEPT_WRITE, path, NULL, offset, count, st.st_size, old, end > offset ? end - offset : 0);
  free(old);
}

static void keep_truncate(int fd, int64_t length) {
  if (!getenv("ORVALIS_POWERCUT_JOURNAL")) return;
  char path[4096];
  path_of_fd(fd, path, sizeof path);
  if (!watched(path)) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  char* old = read_range(path, length, st.st_size);
  keep_record(KEPT_TRUNCATE, path, NULL, length, 0, st.st_size, old, st.st_size > length ? st.st_size - length : 0);
  free(old);
}

static void keep_synced(int fd) {
  if (!getenv("ORVALIS_POWERCUT_JOURNAL")) return;
  char path[4096];
  path_of_fd(fd, path, sizeof path);
  if (watched(path)) keep_record(KEPT_SYNCED, path, NULL, 0, 0, 0, NULL, 0);
}

static void absolute_path(const char* path, char* out, size_t size) {
  if (path[0] == '/') {
    snprintf(out, size, "%s", path);
  } else {
    char here[4096];
    snprintf(out, size, "%s/%s", getcwd(here, sizeof here) ? here : ".", path);
  }
}

static void keep_name_change(uint32_t kind, const char* from, const char* to) {
  if (!getenv("ORVALIS_POWERCUT_JOURNAL")) return;
  char a[4096], b[4096];
  absolute_path(from, a, sizeof a);
  if (to) absolute_path(to, b, sizeof b);
  if (watched(a) || (to && watched(b))) keep_record(kind, a, to ? b : NULL, 0, 0, 0, NULL, 0);
}

/* One kept change not yet synced, with the name its file goes by now. */
struct unsynced {
  const struct kept_head* head;
  const char* old;
  char* path;
};

static void undo_one(const struct unsynced* change) {
  const struct kept_head* h = change->head;
  const int fd = real_open(change->path, O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  if (h->kind == KEPT_TRUNCATE) {
    if (real_ftruncate(fd, h->old_size) == 0 && h->old_length > 0) real_pwrite(fd, change->old, (size_t)h->old_length, h->offset);
  } else {
    if (h->old_length > 0) real_pwrite(fd, change->old, (size_t)h->old_length, h->offset);
    if (h->old_size < h->offset + h->length) real_ftruncate(fd, h->old_size);
  }
  close(fd);
}

/* A name kept in the journal, which ends it with no NUL. */
static char* name_at(const char* bytes, uint32_t length) {
  char* name = malloc(length + 1);
  memcpy(name, bytes, length);
  name[length] = '\0';
  return name;
}

/* Every change FILE kept that was never synced, undone, the latest first. */
static void undo_unsynced(const char* file) {
  const int fd = real_open(file, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return;
  }
  char* all = malloc((size_t)st.st_size + 1);
  int64_t size = 0;
  while (all && size < st.st_size) {
    ssize_t n = read(fd, all + size, (size_t)(st.st_size - size));
    if (n <= 0) break;
    size += n;
  }
  close(fd);
  if (!all) return;
  struct unsynced* changes = NULL;
  size_t count = 0, room = 0;
  for (int64_t at = 0; at + (int64_t)sizeof(struct kept_head) <= size;) {
    const struct kept_head* h = (const struct kept_head*)(all + at);
    const int64_t whole = (int64_t)sizeof *h + h->path_length + h->other_length + h->old_length;
    if (h->magic != kept_magic || at + whole > size) break; /* the tail of a record the kill cut */
    char* path = name_at(all + at + sizeof *h, h->path_length);
    char* other = name_at(all + at + sizeof *h + h->path_length, h->other_length);
    if (h->kind == KEPT_WRITE || h->kind == KEPT_TRUNCATE) {
      if (count == room) {
        room = room ? 2 * room : 256;
        changes = realloc(changes, room * sizeof *changes);
      }
      changes[count].head = h;
      changes[count].old = all + at + sizeof *h + h->path_length + h->other_length;
      changes[count].path = path;
      path = NULL;
      ++count;
    } else {
      /* Synced or removed: the name's changes so far are past undoing.
       * Renamed: the new name's old file is gone, the old name's changes go
       * with their file. */
      size_t kept = 0;
      for (size_t i = 0; i < count; ++i) {
        const int gone = strcmp(changes[i].path, h->kind == KEPT_RENAMED ? other : path) == 0;
        if (gone) {
          free(changes[i].path);
          continue;
        }
        if (h->kind == KEPT_RENAMED && strcmp(changes[i].path, path) == 0) {
          free(changes[i].path);
          changes[i].path = strdup(other);
        }
        changes[kept++] = changes[i];
      }
      count = kept;
    }
    free(path);
    free(other);
    at += whole;
  }
  for (size_t i = count; i-- > 0;) {
    undo_one(&changes[i]);
    free(changes[i].path);
  }
  free(changes);
  free(all);
  unlink(file);
}

__attribute__((constructor)) static void undo_at_start(void) {
  const char* undo = getenv("ORVALIS_POWERCUT_UNDO");
  if (undo && *undo) undo_unsynced(undo);
}

/* ---- The calls. ---- */

static int64_t iovec_bytes(const struct iovec* parts, int n) {
  int64_t total = 0;
  for (int i = 0; i < n; ++i) total += (int64_t)parts[i].iov_len;
  return total;
}

#define FD_CALL(ret, name, call, fail, params, args, keep, sync) \
  ret name params {                                              \
    int error = fault_before_fd(call, fd);                       \
    if (error) {                                                 \
      errno = error;                                             \
      return fail;                                               \
    }                                                            \
    keep;                                                        \
    ret result = NEXT(ret(*) params, #name) args;                \
    if ((sync) && result == 0) keep_synced(fd);                  \
    return result;                                               \
  }

FD_CALL(ssize_t, write, "write", -1, (int fd, const void* buffer, size_t count), (fd, buffer, count),
        keep_write(fd, (int64_t)count, -1), 0)
FD_CALL(ssize_t, pwrite, "pwrite", -1, (int fd, const void* buffer, size_t count, off_t offset),
        (fd, buffer, count, offset), keep_write(fd, (int64_t)count, offset), 0)
FD_CALL(ssize_t, pwrite64, "pwrite", -1, (int fd, const void* buffer, size_t count, off64_t offset),
        (fd, buffer, count, offset), keep_write(fd, (int64_t)count, offset), 0)
FD_CALL(ssize_t, writev, "write", -1, (int fd, const struct iovec* parts, int n), (fd, parts, n),
        keep_write(fd, iovec_bytes(parts, n), -1), 0)
FD_CALL(int, ftruncate, "ftruncate", -1, (int fd, off_t length), (fd, length), keep_truncate(fd, length), 0)
FD_CALL(int, ftruncate64, "ftruncate", -1, (int fd, off64_t length), (fd, length), keep_truncate(fd, length), 0)
FD_CALL(int, fsync, "fsync", -1, (int fd), (fd), (void)0, 1)
FD_CALL(int, fdatasync, "fsync", -1, (int fd), (fd), (void)0, 1)
FD_CALL(int, fallocate, "fallocate", -1, (int fd, int mode, off_t offset, off_t length), (fd, mode, offset, length),
        (void)0, 0)

int posix_fallocate(int fd, off_t offset, off_t length) {
  int error = fault_before_fd("fallocate", fd);
  if (error) return error;
  return NEXT(int (*)(int, off_t, off_t), "posix_fallocate")(fd, offset, length);
}

/* Asking whether a file may be written is an open for writing to the rules:
 * a file that refuses the one refuses the other. */
int faccessat(int dirfd, const char* path, int mode, int flags) {
  if (mode & W_OK) {
    int error = fault_before("open", path);
    if (error) {
      errno = error;
      return -1;
    }
  }
  return NEXT(int (*)(int, const char*, int, int), "faccessat")(dirfd, path, mode, flags);
}

int access(const char* path, int mode) {
  if (mode & W_OK) {
    int error = fault_before("open", path);
    if (error) {
      errno = error;
      return -1;
    }
  }
  return NEXT(int (*)(const char*, int), "access")(path, mode);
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
  const int result = NEXT(int (*)(const char*, const char*), "rename")(from, to);
  if (result == 0) keep_name_change(KEPT_RENAMED, from, to);
  return result;
}

int unlink(const char* path) {
  int error = fault_before("unlink", path);
  if (error) {
    errno = error;
    return -1;
  }
  const int result = NEXT(int (*)(const char*), "unlink")(path);
  if (result == 0) keep_name_change(KEPT_REMOVED, path, NULL);
  return result;
}
