#pragma once
// Memory figures of this process: the kernel's (Linux /proc/self/status) and the allocator's.

namespace eng {

// The value of a "kB" line of /proc/self/status, such as "VmRSS" (resident set) or "VmHWM" (its
// peak), in kB; -1 when the file or the line is missing.
long processStatusKb(const char* key);

// The heap's bytes in use as glibc's malloc counts them, in kB: unlike the resident set it drops
// as soon as memory is freed. -1 where malloc is not glibc's (the sanitizers replace it).
long heapInUseKb();

// Makes the allocator hand blocks of 128 KiB and more straight to the system and back when
// freed. glibc otherwise raises that bound each time such a block is freed, and then keeps the
// freed memory of decoded images (megabytes each) mapped long after their pixels went to the
// device. Call once at start-up; it changes nothing where malloc is not glibc's.
void returnLargeBlocksToSystem();

}  // namespace eng
