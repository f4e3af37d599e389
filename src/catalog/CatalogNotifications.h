#pragma once
// The notifications the catalog and its records post, and the one it follows
// from the application object.

namespace lumo {

// A record's application is gone from its path; the folders are scanned again.
inline constexpr const char* kAppIsMissingNotification = "N_AppIsMissing";
// A record's icon was loaded or changed; object the record.
inline constexpr const char* kAppIconChangedNotification = "N_AppIconChanged";
// The scan-folder list changed; queued when idle so that several edits give one rescan.
inline constexpr const char* kScanPathListChangedNotification = "N_ScanPathListChanged";
// A scan's progress: user info {"step", "count", "label"}; a count of 0 means the scan ended.
inline constexpr const char* kShowProgressStepNotification = "N_ShowProgressStep";
// Posted by the application object once start-up is over; the catalog then starts watching.
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "applicationDidFinishLaunching";

}  // namespace lumo
