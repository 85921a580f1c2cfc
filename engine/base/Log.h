#pragma once
// The debug log. Messages are plain text lines; errors are also counted so that tests and the
// headless driver can fail a run that logged one. Safe to call from any thread.
#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Error };

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(LogLevel level, const char* fmt, va_list args);

// Where lines go (default: stderr). The sink is called under the log's lock.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);
void resetLogSink();
// Also echo to stderr when a sink is set (default on).
void setLogEcho(bool echo);

int logErrorCount();
void resetLogErrorCount();

}  // namespace eng
