/*
 * Covers both ends of the talk between a later start and the running program. The static functions
 * turn a command line into absolute paths and addresses, set aside local files that do not exist,
 * and send the rest as lines over the socket. In the running program, handleMessage parses each
 * line and drives the controller. Files gather in _pendingFiles until the Qt event loop calls
 * handOnPendingFiles, so opening files needs that loop to be running.
 */
#include "app/RunningInstance.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "shell/InstanceMessages.h"
#include "shell/LMController.h"
#include "support/Log.h"
#include "ui/qt/SingleInstance.h"

namespace lumo {

namespace {
// The running instance drops a connection whose line is longer than this (SingleInstance).
constexpr std::size_t kLongestSentLine = 4000;
}  // namespace

void RunningInstance::handleMessage(const std::string& line) {
    // Set before parsing, so even a line that can't be parsed counts as having heard from a later
    // start.
    _heardFromLaterStart = true;
    std::optional<InstanceMessage> message = parseInstanceMessage(line);
    if (!message) return;  // not one of ours: a later start never sends it
    switch (message->kind) {
    case InstanceMessage::Kind::Toggle: _controller.showHideMainWindow(); return;
    case InstanceMessage::Kind::Reopen: _controller.applicationShouldHandleReopen(); return;
    case InstanceMessage::Kind::Open:
        _pendingFiles.push_back(message->file);
        // The zero-delay timer fires only once control is back in the event loop, and the flag
        // allows one timer per batch. The lambda holds this, so the object must outlive a pending
        // timer.
        if (!_handOnScheduled) {
            _handOnScheduled = true;
            QTimer::singleShot(0, [this] { handOnPendingFiles(); });
        }
        return;
    }
}

void RunningInstance::handOnPendingFiles() {
    // The flag is cleared and the list emptied before the controller is called, so a file that
    // arrives during that call starts a batch of its own.
    _handOnScheduled = false;
    std::vector<std::string> files;
    files.swap(_pendingFiles);
    if (!files.empty()) _controller.applicationOpenFiles(files);
}

// Run in /tmp, the arguments lumo -x a.txt -- -b give /tmp/a.txt and /tmp/-b.
std::vector<std::string> RunningInstance::filesFromArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    bool onlyFilesFollow = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const QString argument = QString::fromStdString(arguments[i]);
        if (!onlyFilesFollow && argument == QLatin1String("--")) {
            onlyFilesFollow = true;
            continue;
        }
        if (argument.isEmpty() || (!onlyFilesFollow && argument.startsWith(QLatin1Char('-')))) continue;
        const QUrl address(argument);
        // Relative names are resolved here because the running program may have another working
        // directory. Before "--", a name like notes:today has a scheme but no "://", so it stays a
        // file name.
        if (onlyFilesFollow) files.push_back(QFileInfo(argument).absoluteFilePath().toStdString());
        else if (address.isLocalFile()) files.push_back(address.toLocalFile().toStdString());
        else if (address.scheme().size() > 1 && argument.contains(QStringLiteral("://")))
            files.push_back(arguments[i]);
        else files.push_back(QFileInfo(argument).absoluteFilePath().toStdString());
    }
    return files;
}

std::vector<std::string> RunningInstance::existingFiles(const std::vector<std::string>& files,
                                                       std::vector<std::string>& missing) {
    std::vector<std::string> existing;
    for (const std::string& file : files) {
        const bool local = file.starts_with('/');
        if (local && !QFileInfo::exists(QString::fromStdString(file))) missing.push_back(file);
        else existing.push_back(file);
    }
    return existing;
}

RunningInstance::FilesToOpen RunningInstance::filesToOpen(const std::vector<std::string>& arguments) {
    const std::vector<std::string> given = filesFromArguments(arguments);
    std::vector<std::string> missing;
    FilesToOpen opened;
    opened.files = existingFiles(given, missing);
    for (const std::string& file : missing) std::fprintf(stderr, "lumo: %s: there is no such file\n", file.c_str());
    // With one of two files missing, status is 1 but noneThere stays false; with no files given,
    // both keep their zero values.
    opened.noneThere = !given.empty() && opened.files.empty();
    opened.status = missing.empty() ? 0 : 1;
    return opened;
}

// Lumo's own options have two dashes.
bool RunningInstance::holdsToolkitOptions(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") return false;
        // A lone "-" is no option, and the second dash rules out Lumo's own.
        if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') return true;
    }
    return false;
}

bool RunningInstance::sendToRunning(const std::string& socketPath, const std::vector<std::string>& files) {
    if (files.empty()) return SingleInstance::sendToRunning(socketPath, kReopenMessage);
    std::string lines;
    for (const std::string& file : files) {
        std::string line = openFileMessage(file);
        // The limit holds for each line, not for the joined text; a name over it is skipped and
        // the others still go.
        if (line.size() > kLongestSentLine) {
            logFormat("lumo: %s: the name is too long to hand to the running Lumo", file.c_str());
            continue;
        }
        if (!lines.empty()) lines += '\n';
        lines += line;
    }
    return lines.empty() || SingleInstance::sendToRunning(socketPath, lines);
}

}  // namespace lumo
