#pragma once
// Time stamps of the moments the start-up benchmark measures, written to the
// file named by $LUMO_STARTUP_TRACE as "<event> <seconds on CLOCK_MONOTONIC>"
// lines. Without that variable nothing is written.

namespace lumo {

class LMIconView;

class StartupTrace {
public:
    StartupTrace();
    bool enabled() const { return _path != nullptr; }
    // After every paint of the grid: the first paint of each showing of the panel, and
    // the first paint in which every application shown has its icon.
    void gridPainted(const LMIconView& view);
    // After the panel's window has been put on screen; a panel shown again with its
    // pixels intact is not painted, only presented.
    void panelPresented();
    void panelHidden();

private:
    void write(const char* event) const;
    void firstFrameOfShowing();

    const char* _path;
    bool _paintedSinceShow = false;
    bool _firstShowing = true;
    bool _iconsReported = false;
};

}  // namespace lumo
