#pragma once
// The assertion facility: a failed check is reported ("Assert failed: <message>" and the source
// position) to the log as an error and to an optional handler; execution goes on, so the caller
// must still take its safe path.
namespace eng {

void reportAssert(const char* message, const char* file, int line);
int assertCount();
void resetAssertCount();

}  // namespace eng

#define ENG_ASSERT(cond, msg)                                   \
    do {                                                        \
        if (!(cond)) ::eng::reportAssert((msg), __FILE__, __LINE__); \
    } while (0)
