// Records appended to a text file whole or not at all, and the check a program makes at start-up
// that a file can take them. Every program that keeps a learner's record writes it through here,
// so a record is never cut in half by a signal, a full disk or a size limit.
//
// The calls give 0 on success, else an errno value, not_an_append_file or planted_link.
#pragma once

#include <sys/types.h>

#include <cstddef>

// The file is of a kind that cannot take an append without blocking or at all: a named pipe, a
// socket, a block device, a device node without a driver.
constexpr int not_an_append_file = -1;

// The name is a symbolic link in a shared folder (sticky and writable by all, as /tmp) that
// belongs to neither the folder's owner nor this user: another user may have put it there to
// make the record go to a file of their choosing. The kernel's protected_symlinks rule refuses
// to follow such a link; the calls keep that rule where the kernel does not, and follow every
// other link as before.
constexpr int planted_link = -2;

// Opens path for appending (creating it empty when it is missing) and closes it again. Accepts
// only regular files and character devices, never blocks (a named pipe without a reader would),
// and tries a write of no bytes, which the files that refuse every write (a full device, most of
// /proc) already fail.
int check_append_file(const char* path);

// Appends size bytes at the end of path in one piece. While the file is open, signals that end
// or stop the program are held back (they arrive once it is closed), and the file is locked
// against the other programs appending through here. If the bytes cannot all be written, a
// regular file is cut back to the size it had before, so it holds exactly what it held.
int append_to_file(const char* path, const void* data, size_t size);

// What a result means, for a message: strerror's text, or what not_an_append_file means.
const char* append_error_text(int result);

// For tests: the write the append makes (write(2) unless set; null puts it back), so that a
// short or failed write can be injected.
using append_write_function = ssize_t (*)(int fd, const void* data, size_t size);
void use_append_write(append_write_function write_function);
