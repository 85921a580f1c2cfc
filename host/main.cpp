// The desktop host of kwafe: `kwafe --help` lists the options.
#include <cstdio>

#include "host/Host.h"
#include "host/Options.h"

// Parses the command line, then either runs the host and returns its result as the exit status, or
// prints the usage: on stdout with status 0, or on stderr with status 2.
int main(int argc, char** argv) {
    host::Options options;
    std::string error;
    switch (host::parseOptions(argc, argv, options, error)) {
        case host::ParseResult::Help:
            std::fputs(host::usageText().c_str(), stdout);
            return 0;
        case host::ParseResult::Error:
            std::fprintf(stderr, "kwafe: %s\n\n%s", error.c_str(), host::usageText().c_str());
            return 2;
        case host::ParseResult::Run: break;
    }
    return host::runHost(options);
}
