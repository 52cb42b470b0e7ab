// Opening for reading only what is a regular file, checked on the opened descriptor.
#include "shell/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

FILE *open_regular(const char *path, char *why, int size) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device, returns at once.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) snprintf(why, (size_t)size, "%s", strerror(errno));
        return nullptr;
    }
    struct stat st = {};
    int regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) {
        int is_dir = S_ISDIR(st.st_mode);
        close(fd);
        if (why)
            snprintf(why, (size_t)size,
                     is_dir ? "it is a directory, not a regular file" : "it is not a regular file");
        errno = is_dir ? EISDIR : EINVAL;
        return nullptr;
    }
    // Reads from here on may wait for the disk as any read does.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        if (why) snprintf(why, (size_t)size, "%s", strerror(errno));
        close(fd);
    }
    return f;
}
