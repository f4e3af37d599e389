/*
 * Holds the strings under which preferences are saved in the preferences file, listed in the
 * preference table and typed before the equals sign on the command line. One string serves all
 * three, so changing its text leaves values saved under the old text unread, while renaming only
 * the constant does not affect them. The constants are plain C strings: == between two of them
 * compares addresses, so one side of a comparison has to be a std::string, as it is where the
 * table is searched.
 */
#pragma once
// The name of every preference key, spelt once. Code reads, writes and observes
// preferences through these, so that a misspelt key fails to compile instead of
// reading nothing or unhooking an observer.

namespace lumo {

// A pop-up's value: the table allows 0, 1 or 2 and starts at 1.
inline constexpr const char* kGroupContentsSortOrderKey = "groupContentsSortOrder";
inline constexpr const char* kColorSortGrayThresholdKey = "colorSortGrayThreshold";
// Runs from 0 to 360, while the gray threshold and the two minimums beside it run from 0 to 1.
inline constexpr const char* kColorSortWrapHueKey = "colorSortWrapHue";
inline constexpr const char* kColorSortMinSaturationKey = "colorSortMinSaturation";
inline constexpr const char* kColorSortMinLuminosityKey = "colorSortMinLuminosity";
inline constexpr const char* kColorSortGraysBySecondaryColorKey = "colorSortGraysBySecondaryColor";
inline constexpr const char* kMaxFolderRecursionDepthKey = "maxFolderRecursionDepth";
inline constexpr const char* kSortRunningByLaunchOrderKey = "sortRunningByLaunchOrder";
// A list of {"path": folder} dictionaries whose default is computed from the environment. The
// scan-folder list controller registers it, yet the catalog observes it too.
inline constexpr const char* kSearchDirectoriesKey = "searchDirectories";
// The table gives this key neither a default nor a registrar.
inline constexpr const char* kScanDirectoriesKey = "scanDirectories";
inline constexpr const char* kStartAtLoginKey = "startAtLogin";
inline constexpr const char* kShowAppInStatusBarKey = "showAppInStatusBar";
inline constexpr const char* kShowIconInDockKey = "showIconInDock";
inline constexpr const char* kStatusBarTogglesWindowKey = "statusBarTogglesWindow";
inline constexpr const char* kCursorHotSpotLocationKey = "cursorHotSpotLocation";
// This key and the modifiers have no range in the table, so the command line accepts any whole
// number for them.
inline constexpr const char* kHotKeyCodeKey = "hotKeyCode";
inline constexpr const char* kHotKeyModifiersKey = "hotKeyModifiers";
inline constexpr const char* kShowOnBecomeActiveKey = "showOnBecomeActive";
inline constexpr const char* kHideOnResignActiveKey = "hideOnResignActive";
inline constexpr const char* kNonActivatingPanelKey = "nonActivatingPanel";
inline constexpr const char* kTabletModeKey = "tabletMode";
inline constexpr const char* kTabletHandednessKey = "tabletHandedness";
inline constexpr const char* kShowNoMouseAccessWarningKey = "showNoMouseAccessWarning";
inline constexpr const char* kShowNoUIAccessWarningKey = "showNoUIAccessWarning";
inline constexpr const char* kHighlightHotSpotsKey = "highlightHotSpots";
inline constexpr const char* kCursorHotSpotDelayKey = "cursorHotSpotDelay";
inline constexpr const char* kIgnoreCursorHotSpotDelayOnHideKey = "ignoreCursorHotSpotDelayOnHide";
inline constexpr const char* kGroupToShowWhenWindowOpensKey = "groupToShowWhenWindowOpens";
inline constexpr const char* kGroupShownWhenWindowClosedKey = "groupShownWhenWindowClosed";
inline constexpr const char* kShowWindowAtLaunchKey = "showWindowAtLaunch";
// This key and the next take their defaults from defaultAppRemover() instead of a literal in the
// table.
inline constexpr const char* kAppRemoverBundleIdentifierKey = "appRemoverBundleIdentifier";
inline constexpr const char* kAppRemoverNameKey = "appRemoverName";
inline constexpr const char* kHomePageURLKey = "homePageURL";
inline constexpr const char* kFeedbackURLKey = "feedbackURL";
inline constexpr const char* kGroupOrientationKey = "groupOrientation";
inline constexpr const char* kIconReadingOrderKey = "iconReadingOrder";
inline constexpr const char* kMaximumIconSizeKey = "maximumIconSize";
inline constexpr const char* kIconPaddingKey = "iconPadding";
inline constexpr const char* kIconSpacingKey = "iconSpacing";
inline constexpr const char* kExcludedIconAlphaKey = "excludedIconAlpha";
inline constexpr const char* kDrawFilledIconHighlightKey = "drawFilledIconHighlight";
inline constexpr const char* kDrawStrokedIconHighlightKey = "drawStrokedIconHighlight";
// Colours are stored in the form archiveColor makes and are refused on the command line.
inline constexpr const char* kIconHighlightColorKey = "iconHighlightColor";
inline constexpr const char* kReverseScrollWheelKey = "reverseScrollWheel";
inline constexpr const char* kMinimizeEmptyCellsKey = "minimizeEmptyCells";
inline constexpr const char* kLaunchExactNameMatchKey = "launchExactNameMatch";
inline constexpr const char* kWindowAlphaKey = "windowAlpha";
inline constexpr const char* kWindowColorKey = "windowColor";
inline constexpr const char* kWindowBorderColorKey = "windowBorderColor";
inline constexpr const char* kDrawWindowBorderKey = "drawWindowBorder";
inline constexpr const char* kAnimateWindowResizingKey = "animateWindowResizing";
inline constexpr const char* kSpringLoadingDelayKey = "springLoadingDelay";
inline constexpr const char* kShowWelcomeWindowKey = "showWelcomeWindow";
inline constexpr const char* kLastShownWelcomeStepKey = "lastShownWelcomeStep";
// Has no default in the table and no registrar.
inline constexpr const char* kApplicationLaunchCountKey = "applicationLaunchCount";

}  // namespace lumo
