#pragma once
// Opens a file or an address with the desktop's default application for it, and
// says why when it cannot: GIO reports only "not supported" where no application
// is set, so the type is looked up first to name it to the user.

#include <string>

#include "platform/OpenResult.h"

namespace lumo {

// `document`: a file path or a URL. Main thread; does not wait for the application.
OpenResult openWithDefaultApplication(const std::string& document);

}  // namespace lumo
