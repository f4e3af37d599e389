#pragma once
// The layer over the grid: the selected application's name as a pill beside its
// icon (its path and version once the selection has rested for 2 s), and the
// filter string in large letters while the user types. It only listens to the
// grid's notifications; it never takes a click.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/LMApp.h"
#include "platform/ApplicationVersions.h"
#include "support/Canvas.h"
#include "support/Color.h"
#include "support/Geometry.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"
#include "window/OverlayHost.h"

namespace lumo {

class LMAppManager;
class Preferences;
struct Notification;

class LMIconOverlayView : public ObservingObject {
public:
    static constexpr double kLongLabelDelay = 2.0;
    static constexpr double kFilterFadeSeconds = 0.5;
    static constexpr double kLabelPointSize = 13;
    static constexpr double kFilterPointSize = 72;

    enum class Side { Above, Below, Left, Right };
    using TextMeasurer = std::function<Size(const std::string&)>;

    // `appManager` turns the selection's path into its record; `versions` may be null
    // (the long label is then the path alone).
    LMIconOverlayView(LMAppManager* appManager, ApplicationVersions* versions, OverlayHost& host,
                      Preferences& userDefaults);
    ~LMIconOverlayView() override;
    LMIconOverlayView(const LMIconOverlayView&) = delete;
    LMIconOverlayView& operator=(const LMIconOverlayView&) = delete;

    // The colour and placement keys the overlay follows (built afresh); it registers no default.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);
    // The layout is loaded: subscribe, observe, read the placement keys, recolour.
    void awakeFromNib();
    void removeFromSuperview();

    void selectedAppDidChange(const Notification& notification);
    void filterStringDidChange(const Notification& notification);
    void labelTimerFire();
    void filterStringTimerFire();
    void cancelLabelTimer() { _labelTimer.cancel(); }
    void cancelFilterStringTimer() { _filterStringTimer.cancel(); }
    void startFilterStringAnimation();
    void filterStringAnimationDidEnd();
    void updateColors();
    void drawRect(Canvas& canvas) const;

    // The long label: the path without its extension, then the version line.
    static std::string longLabelText(const std::string& path, const AppVersions& versions);
    // The side of an icon's rectangle `r` (already enlarged) that the pill of `pill` goes on.
    static Side chooseSide(Size pill, const Rect& r, const Rect& bounds, std::int64_t groupOrientation,
                           bool tabletMode, std::int64_t tabletHandedness);
    // The pill against `r` on `side`, then kept inside `bounds` (without rounding).
    static Rect placeLabel(Size pill, const Rect& r, Side side, const Rect& bounds);
    // A path shortened in the middle ("/tmp/…/alpha-calc") until it is no wider than `maxWidth`:
    // its start and its file name stay.
    static std::string shortenInTheMiddle(const std::string& path, double maxWidth, const TextMeasurer& measure);
    // `text` shortened from the front ("…" and the end of it) until it is no wider than `maxWidth`.
    static std::string shortenFromFront(const std::string& text, double maxWidth, const TextMeasurer& measure);

    const LMAppRef& selectedApp() const { return _selectedApp; }
    const Rect& selectedAppRect() const { return _selectedAppRect; }
    bool showLongLabel() const { return _showLongLabel; }
    const std::string& filterString() const { return _filterString; }
    bool isLabelTimerPending() const { return _labelTimer.isPending(); }
    bool isFilterStringTimerPending() const { return _filterStringTimer.isPending(); }
    bool isFading() const { return _fading; }
    bool drawsFilterString() const;
    std::string labelText() const;
    const Color& bgColor() const { return _bgColor; }
    const Color& fgColor() const { return _fgColor; }
    const TextAttributes& labelAttributes() const { return _mediumAttribs; }
    const TextAttributes& filterAttributes() const { return _keyAttribs; }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

    // Where the label and the filter string are drawn now (empty when they are not), with
    // room for their antialiased edges and shadow.
    Rect labelArea();
    Rect filterArea();

private:
    using Measure = std::function<Size(const std::string&, const TextAttributes&)>;
    struct LabelLayout {
        std::vector<std::string> lines;
        double lineHeight = 0;
        Rect pill;
    };
    struct FilterLayout {
        std::string shown;
        Rect text;
        Rect backing;
    };

    void readPlacementKeys();
    LabelLayout layoutLabel(const Measure& measure) const;
    FilterLayout layoutFilter(const Measure& measure) const;
    void drawLabel(Canvas& canvas) const;
    void drawFilterString(Canvas& canvas) const;
    Rect bounds() const;
    // Redraws what was drawn and what is to be drawn now, and nothing else of the grid.
    void refresh();

    LMAppManager* _appManager;
    ApplicationVersions* _versions;
    OverlayHost& _host;
    Preferences& _userDefaults;
    LMAppRef _selectedApp;
    Rect _selectedAppRect;
    OneShotTimer _labelTimer;
    bool _showLongLabel = false;
    // Read when the long label first shows for this selection, not on every redraw.
    mutable std::string _longLabel;
    std::string _filterString;
    OneShotTimer _filterStringTimer;
    bool _fading = false;
    float _winAlpha = 0.85f;
    Color _bgColor = Color::white();
    Color _fgColor = Color::black();
    std::int64_t _groupOrientation = 2;
    bool _tabletMode = false;
    std::int64_t _tabletHandedness = 1;
    TextAttributes _mediumAttribs;
    TextAttributes _keyAttribs;
    ObserverTable _observerTable;
    bool _observing = false;
    Rect _shownLabelArea, _shownFilterArea;
};

}  // namespace lumo
