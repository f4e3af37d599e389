#pragma once
// The system log: standard error (and syslog where present), one line per
// message, with the fixed texts that each part of Lumo uses. Tests capture it.

#include <cstdarg>
#include <string>
#include <vector>

namespace lumo {

// printf-style formatting into a std::string.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

// Writes one message to the log.
void logMessage(const std::string& message);
void logFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text to standard error as it stands (no prefix, no added line break);
// the low-level colour code reports this way. Captured like log messages.
void writeStandardError(const std::string& text);

// While alive, messages are collected here instead of reaching standard error.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages() const;
    bool contains(const std::string& fragment) const;
    std::size_t count(const std::string& fragment) const;
    void clear();

private:
    LogCapture* _previous;
};

}  // namespace lumo
