#pragma once
// The notifications the grid posts and observes, the key it announces, and the
// value form of the rectangle that "N_SelectedAppChanged" carries.

#include "support/Geometry.h"
#include "support/Value.h"

namespace lumo {

inline constexpr const char* kSubviewNeedsResizingNotification = "N_SubviewNeedsResizing";
inline constexpr const char* kSelectedAppChangedNotification = "N_SelectedAppChanged";
inline constexpr const char* kSelectNextIconGroupNotification = "N_SelectNextIconGroup";
inline constexpr const char* kSelectPrevIconGroupNotification = "N_SelectPrevIconGroup";
inline constexpr const char* kFilterStringChangedNotification = "N_FilterStringChanged";
inline constexpr const char* kEventFlagsChangedNotification = "N_EventFlagsChanged";

// The grid's key: the group it shows changed (new and old group numbers).
inline constexpr const char* kGroupShownKey = "groupShown";

// User-info keys. "app" holds the application's path, which names its one record
// (LMAppManager::appForPath); the grid view itself is the notification's object.
inline constexpr const char* kAppKey = "app";
inline constexpr const char* kRectKey = "rect";
inline constexpr const char* kFilterStringKey = "filterString";
inline constexpr const char* kResetIntervalKey = "resetInterval";
inline constexpr const char* kEventKey = "event";

// A rectangle as {"x", "y", "width", "height"}.
Value valueWithRect(const Rect& rect);
Rect rectFromValue(const Value& value);  // the zero rectangle when it is not one

}  // namespace lumo
