#pragma once
// Figures the kernel keeps on this process (Linux /proc/self/status).

namespace eng {

// The value of a "kB" line of /proc/self/status, such as "VmRSS" (resident set) or "VmHWM" (its
// peak), in kB; -1 when the file or the line is missing.
long processStatusKb(const char* key);

}  // namespace eng
