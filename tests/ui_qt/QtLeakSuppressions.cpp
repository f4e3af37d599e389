// Allocations Qt 6.4 itself never frees, left out of the leak checker's report for
// this test program: QPdfView grabs the scrolling gesture for its viewport with a
// recognizer that stays registered after the view and the application are gone
// (tests/lsan.supp leaves it out for the real program the end-to-end tests run).
// Without the sanitizer this function is never called.

extern "C" const char* __lsan_default_suppressions() { return "leak:QScroller::grabGesture\n"; }
