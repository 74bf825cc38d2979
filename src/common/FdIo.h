// Reading and writing whole runs of bytes on an open file descriptor,
// through short reads and writes and interruptions.
#pragma once

#include <cstddef>
#include <sys/types.h>

// 0 when all of data went out, else the errno.
int WriteAll(int fd, const char* data, size_t size);
// Reads up to size bytes at offset; the count read (fewer only at the end
// of the file), -1 with errno on failure.
ssize_t ReadAt(int fd, char* data, size_t size, off_t offset);
