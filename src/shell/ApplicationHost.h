#pragma once
// What the controller asks of the running program itself: whether it is the
// active application, bringing it to the front, the beep, quitting, and opening
// an address with the desktop's default program for it.

#include <string>

#include "platform/OpenResult.h"

namespace lumo {

class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    virtual bool isActive() const = 0;
    virtual void activateIgnoringOtherApps() = 0;
    virtual void beep() = 0;
    // Ends the run loop; the program then saves what it must and exits.
    virtual void terminate() = 0;
    // Opens `url` (a web address, or a file path) with the desktop's default program
    // for it; says why when the desktop has none or it failed.
    virtual OpenResult openURL(const std::string& url) = 0;
};

}  // namespace lumo
