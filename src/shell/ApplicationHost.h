#pragma once
// What the controller asks of the running program itself: whether it is the
// active application, bringing it to the front, the beep, and quitting.

namespace lumo {

class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    virtual bool isActive() const = 0;
    virtual void activateIgnoringOtherApps() = 0;
    virtual void beep() = 0;
    virtual void terminate() = 0;
};

}  // namespace lumo
