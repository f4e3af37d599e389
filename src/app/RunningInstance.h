#pragma once
// What the running Lumo does with the lines later starts send it, and what a later
// start sends: the toggle, a reopen, or the files it was given (`lumo FILE...`).

#include <string>
#include <vector>

namespace lumo {

class LMController;

class RunningInstance {
public:
    explicit RunningInstance(LMController& controller) : _controller(controller) {}

    // One line from a later start. Files arriving one line each are handed on together,
    // once the lines that came at once have been read, so that the panel opens once.
    void handleMessage(const std::string& line);
    // Whether any later start has sent a line yet.
    bool heardFromLaterStart() const { return _heardFromLaterStart; }

    // The files of this start's command line, as absolute paths (addresses with a scheme
    // stay as they are); options, which start with "-", are left out, except after "--".
    static std::vector<std::string> filesFromArguments(const std::vector<std::string>& arguments);
    // `files` without the local ones that do not exist, which go to `missing`: offering
    // the applications a file that is not there would only fade them all. Addresses
    // with a scheme are kept; only the application they go to can tell.
    static std::vector<std::string> existingFiles(const std::vector<std::string>& files,
                                                  std::vector<std::string>& missing);
    // A later start: hands `files` (or, with none, a reopen) to the running Lumo. False
    // when none answers.
    static bool sendToRunning(const std::string& socketPath, const std::vector<std::string>& files);
    // What a start was given to open: the files of `arguments` that are there (each one
    // that is not is said on standard error), whether it was given files and none is
    // there, and the status the start ends with (1 when any was missing).
    struct FilesToOpen {
        std::vector<std::string> files;
        bool noneThere = false;
        int status = 0;
    };
    static FilesToOpen filesToOpen(const std::vector<std::string>& arguments);
    // Whether `arguments` hold the toolkit's own options (one dash, before any "--", as
    // in -display NAME): only the toolkit can tell their values from files.
    static bool holdsToolkitOptions(const std::vector<std::string>& arguments);

private:
    void handOnPendingFiles();

    LMController& _controller;
    std::vector<std::string> _pendingFiles;
    bool _handOnScheduled = false;
    bool _heardFromLaterStart = false;
};

}  // namespace lumo
