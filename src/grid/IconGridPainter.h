#pragma once
// Paints one LMIconView: its translucent rounded background, the progress text
// while the catalog scans, every cell's icon with its opacity, highlight and drop
// marker, the lines between bunches and the drop marker in a margin. It reads the
// grid only through its public state, keeps the appearance settings itself and
// asks the grid's host for redraws. The desktop widget calls drawRect with its
// canvas.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grid/DrawingCellRules.h"
#include "grid/DrawingDragState.h"
#include "grid/IconViewHost.h"
#include "grid/LMIconView.h"
#include "support/Canvas.h"
#include "support/Color.h"
#include "support/ObservingObject.h"

namespace lumo {

class Preferences;
struct Notification;

class IconGridPainter : public ObservingObject {
public:
    static constexpr double kBackgroundCornerRadius = 9.0;
    static constexpr double kSmallFontSize = 10.0;

    // Subscribes to the icon and progress notifications, observes the appearance
    // settings on the view's store and reads them. `view` and `host` (the view's
    // host) must outlive the painter.
    IconGridPainter(const LMIconView& view, IconViewHost& host);
    ~IconGridPainter() override;
    IconGridPainter(const IconGridPainter&) = delete;
    IconGridPainter& operator=(const IconGridPainter&) = delete;

    // The painter's observer table on `store` (built afresh): the settings that
    // updateColors reads, observed while the painter lives. It registers no default.
    static ObserverTable vaneKeyPathObservers(Preferences& store);

    // ---- drawing ----
    // Paints what meets `dirtyRect`. `rectsBeingDrawn` are the pieces of the area
    // being redrawn when the platform reports more than one; empty means the dirty
    // rectangle alone.
    void drawRect(Canvas& canvas, const Rect& dirtyRect, const std::vector<Rect>& rectsBeingDrawn = {}) const;
    // drawRect for the pieces a widget's paint event reports: the dirty rectangle is
    // their union; no pieces means the whole view.
    void drawRegion(Canvas& canvas, const std::vector<Rect>& rectsBeingDrawn) const;
    void drawCellforRow(Canvas& canvas, std::uint64_t row, std::uint64_t col) const;
    // Rows and columns outside the grid answer true, false, false.
    bool isOpaqueRow(std::uint64_t row, std::uint64_t col) const;
    bool isHighlightedRow(std::uint64_t row, std::uint64_t col) const;
    bool isDecoratedRow(std::uint64_t row, std::uint64_t col) const;
    static bool needsToDrawRect(const Rect& cellRect, const Rect& dirtyRect, const std::vector<Rect>& rectsBeingDrawn);

    // ---- redraw requests ----
    void setNeedsDisplayForApp(const LMApp* app) const;
    void updateAppIcon(const Notification& notification) const;
    void updateColors();
    void showProgressStep(const Notification& notification);

    // ---- input from the rest of the grid ----
    void setDragState(GridDragState drag) { _drag = std::move(drag); }
    const GridDragState& dragState() const { return _drag; }
    // The primary or secondary mouse button is down (the widget knows; the grid's events do not say).
    void setMouseButtonHeld(bool held) { _mouseButtonHeld = held; }
    bool mouseButtonHeld() const { return _mouseButtonHeld; }

    // ---- appearance ----
    float excludedOpacity() const { return _excludedOpacity; }
    bool drawFilledIconHighlight() const { return _drawFilledIconHighlight; }
    bool drawStrokedIconHighlight() const { return _drawStrokedIconHighlight; }
    const Color& iconHighlightColor() const { return _iconHighlightColor; }
    float winAlpha() const { return _winAlpha; }
    const Color& winColor() const { return _winColor; }
    const Color& textColor() const { return _textColor; }
    const TextAttributes& smallAttribs() const { return _smallAttribs; }
    Interpolation imageInterpolation() const { return _imageInterpolation; }

    // ---- scanning display ----
    bool isBusyScanning() const { return _isBusyScanning; }
    const std::optional<std::string>& scanningStep() const { return _scanningStep; }
    const std::optional<std::string>& scanningLabel() const { return _scanningLabel; }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    // One cell's rectangles while it is drawn; a drop marker takes its room from them.
    struct CellFrame {
        Rect cell;
        Rect icon;
        Rect marker;
    };

    GridCellRules cellRules() const;
    void drawBackground(Canvas& canvas, const Rect& bounds, const std::vector<Rect>& rectsBeingDrawn) const;
    static bool fillsBackgroundPieceByPiece(const Rect& bounds, const std::vector<Rect>& rectsBeingDrawn);
    void drawScanningText(Canvas& canvas, const Rect& bounds) const;
    void drawCenteredLine(Canvas& canvas, const std::string& text, double width, double y) const;
    void drawCells(Canvas& canvas, const GridCellRules& rules, const Rect& dirtyRect,
                   const std::vector<Rect>& rectsBeingDrawn) const;
    void drawCell(Canvas& canvas, const GridCellRules& rules, std::uint64_t row, std::uint64_t col) const;
    CellFrame cellFrame(std::uint64_t row, std::uint64_t col, bool decorated) const;
    bool markerOnTheLeft() const;
    void drawHighlight(Canvas& canvas, const Rect& cell, const Color& color) const;
    void drawIcon(Canvas& canvas, const LMApp& app, const Rect& iconRect, double opacity) const;
    bool isIconDragOverFavorites() const;
    Color bunchLineColor() const;
    void drawBunchLines(Canvas& canvas) const;
    void drawRowBandLines(Canvas& canvas, std::uint64_t spacer, const Rect& gap, bool isTarget) const;
    void drawColumnBandLines(Canvas& canvas, std::uint64_t spacer, const Rect& gap, bool isTarget) const;
    void drawMarginMarker(Canvas& canvas) const;
    Color readColor(const std::string& key, const Color& fallback) const;

    const LMIconView& _view;
    IconViewHost& _host;
    Preferences& _userDefaults;
    ObserverTable _observerTable;
    GridDragState _drag;
    bool _mouseButtonHeld = false;

    float _excludedOpacity = 0.15f;
    bool _drawFilledIconHighlight = true;
    bool _drawStrokedIconHighlight = false;
    Color _iconHighlightColor = Color::red_();
    float _winAlpha = 0;
    Color _winColor = Color::black();
    Color _textColor = Color::white();
    TextAttributes _smallAttribs;
    Interpolation _imageInterpolation = Interpolation::High;

    bool _isBusyScanning = false;
    std::optional<std::string> _scanningStep;
    std::optional<std::string> _scanningLabel;
};

}  // namespace lumo
