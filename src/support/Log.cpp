/*
 * Formats printf-style text and sends messages to standard error and syslog or, while a LogCapture
 * is active, into a shared list. One mutex guards the capture pointer, the list and the syslog
 * flag. It is not recursive, so code that holds it must not log or query a capture.
 */
#include "support/Log.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace lumo {

namespace {
std::mutex gLogMutex;
LogCapture* gCapture = nullptr;
std::vector<std::string> gCaptured;  // belongs to the innermost capture
bool gSyslogOpen = false;
}  // namespace

std::string formatStringV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up the argument list it is given, so it works on a copy and leaves `args`
    // fresh for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One byte more for the terminating null: "abc" gives n = 3, a buffer of 4 and a final size of
    // 3.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return out;
}

void logMessage(const std::string& message) {
    std::lock_guard lock(gLogMutex);
    if (gCapture) {
        gCaptured.push_back(message);
        return;
    }
    std::fprintf(stderr, "Lumo: %s\n", message.c_str());
    if (!gSyslogOpen) {
        openlog("lumo", LOG_PID, LOG_USER);
        gSyslogOpen = true;
    }
    // Passed through "%s" so that a percent sign in the message is not read as a format directive.
    syslog(LOG_NOTICE, "%s", message.c_str());
}

void writeStandardError(const std::string& text) {
    std::lock_guard lock(gLogMutex);
    if (gCapture) {
        gCaptured.push_back(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
}

void logFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    logMessage(out);
}

LogCapture::LogCapture() {
    std::lock_guard lock(gLogMutex);
    _previous = gCapture;
    gCapture = this;
    // A nested capture starts empty and drops what the outer one had gathered; the outer one
    // resumes with an empty list too. Captures must end in reverse order, as each restores the
    // pointer it found.
    gCaptured.clear();
}

LogCapture::~LogCapture() {
    std::lock_guard lock(gLogMutex);
    gCapture = _previous;
    gCaptured.clear();
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard lock(gLogMutex);
    return gCaptured;
}

// Takes no lock here, because count() locks the mutex itself.
bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard lock(gLogMutex);
    std::size_t n = 0;
    for (const std::string& m : gCaptured)
        if (m.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(gLogMutex);
    gCaptured.clear();
}

}  // namespace lumo
