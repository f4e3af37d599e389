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
    // A later start: hands `files` (or, with none, a reopen) to the running Lumo. False
    // when none answers.
    static bool sendToRunning(const std::string& socketPath, const std::vector<std::string>& files);
    // A later start, before it opens the display: when a Lumo runs, hands it the files of
    // `arguments` (or a reopen) and answers true. False when none runs, and when the
    // arguments hold the toolkit's own options (-display NAME...): only the toolkit can
    // tell their values from files, so that start hands over once it has one.
    static bool handOverBeforeDisplay(const std::vector<std::string>& arguments, const std::string& socketPath);

private:
    void handOnPendingFiles();

    LMController& _controller;
    std::vector<std::string> _pendingFiles;
    bool _handOnScheduled = false;
    bool _heardFromLaterStart = false;
};

}  // namespace lumo
