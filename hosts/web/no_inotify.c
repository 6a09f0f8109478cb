/* A page's C library has no inotify. These answer as a kernel built without it does (ENOSYS),
 * so the window's live reload (hosts/desktop/live_reload.h) walks its tree instead of watching
 * it, as it does wherever the kernel refuses a watch. */
#include <errno.h>
#include <stdint.h>

int inotify_init1(int flags) {
    (void)flags;
    errno = ENOSYS;
    return -1;
}

int inotify_add_watch(int fd, const char* path, uint32_t mask) {
    (void)fd;
    (void)path;
    (void)mask;
    errno = ENOSYS;
    return -1;
}
