#pragma once
// The icon grid: shows one group of the catalog as a grid of application icons.
// It owns its whole state (layout, lookup table, selection, modifier keys,
// scrolling, filter) and reaches its on-screen widget and the panel only through
// an IconViewHost. The widget forwards its events here as GridEvents records.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/LMApp.h"
#include "catalog/LMAppManager.h"
#include "grid/AppInfo.h"
#include "grid/CellTable.h"
#include "grid/CellFilterKeys.h"
#include "grid/Coords.h"
#include "grid/DrawingDragState.h"
#include "grid/FilterText.h"
#include "grid/GridArrangement.h"
#include "grid/GridDragging.h"
#include "grid/GridEvents.h"
#include "grid/IconViewHost.h"
#include "grid/LMDragPayload.h"
#include "grid/ModifierKeys.h"
#include "support/Geometry.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"

namespace lumo {

class Preferences;
struct Notification;

// The summed deltas and timing of horizontal scroll gestures. One set for the
// whole process: a gesture that switched the group must not switch it again
// from another grid.
struct HorizontalScrollState {
    double lastTimestamp = 0;
    double averageInterval = 0;
    std::uint64_t eventCount = 0;
    bool fired = false;

    static HorizontalScrollState& shared();
};

class LMIconView : public ObservingObject {
public:
    using LookupTable = CellTable;

    static constexpr double kMargin = 12;
    static constexpr double kFilterResetInterval = 1.0;
    // The icon-width search never goes below this, so it ends even when nothing fits.
    static constexpr std::uint64_t kMinimumIconWidth = 16;
    static constexpr std::uint64_t kLargestIconWidth = 128;

    // `host` and `userDefaults` must outlive the view; `appManager` may be null (an empty
    // grid). The grid's defaults are registered in `userDefaults` beforehand (registerDefaults).
    LMIconView(LMAppManager* appManager, IconViewHost* host, Preferences& userDefaults);
    ~LMIconView() override;
    LMIconView(const LMIconView&) = delete;
    LMIconView& operator=(const LMIconView&) = delete;

    // The grid's observer table on `store` (built afresh: the grid rows of the preference
    // table and the panel's colour keys) and the one-time registration of its defaults.
    static ObserverTable vaneKeyPathObservers(Preferences& store);
    static void registerDefaults(Preferences& store);

    // The interface layout was loaded: reset, subscribe, observe, lay out.
    void awakeFromNib();
    // The view leaves its window: stop observing and unsubscribe.
    void removeFromWindow();

    // ---- layout ----
    bool appArrayIsFlat() const;
    bool isValidRow(std::uint64_t row, std::uint64_t column) const;
    std::uint64_t bunchSpacingForCellWidth(std::uint64_t width) const { return width / 2; }
    std::uint64_t cellPaddingForIconWidth(std::uint64_t) const { return _cellPadding; }
    Rect rectOfCellForRow(std::uint64_t row, std::uint64_t column) const;
    Size viewSizeForCellSize(Size cellSize, std::uint64_t rows, std::uint64_t columns) const;
    Size viewSize() const;
    void calcIconWidth();
    void calcRowColCount();
    void forceRowColCountForRows(std::uint64_t rows, std::uint64_t columns);
    void buildLookupTable();
    void eraseLookupTable();
    void buildBunchRects();
    void buildMarginRects();
    void resizeViewForced(bool forced);
    void updateLayout();
    // The colours of the drawing settings (windowAlpha, windowColor, the highlight keys).
    void updateColors();

    // ---- hit testing ----
    Coords coordsOfPoint(Point point) const;
    Coords coordsOfApp(const LMApp* app) const;
    LMAppRef appAtCoords(const Coords& coords) const;
    LMAppRef appAtPoint(Point point) const { return appAtCoords(coordsOfPoint(point)); }
    Rect rectOfCoords(const Coords& coords) const;
    Rect rectOfApp(const LMApp* app) const { return rectOfCoords(coordsOfApp(app)); }

    // ---- selection, groups, modifier keys ----
    void selectCoords(const Coords& place);
    void myMouseMoved(const MouseEvent& event);
    void mouseExited();
    void updateCursor();
    std::int64_t groupToShowConsideringModifiers(std::int64_t group) const;
    void setGroupToShow(std::int64_t group);
    void readModifierKeysFromEvent(std::optional<std::uint64_t> eventModifierFlags);
    void readHardwareKeyModifiers();
    void storeModifierKeys();
    void resetModifiers();
    void modifierKeysChanged(const Notification* notification);
    bool handleKeyUp(const KeyEvent&) { return false; }
    bool performKeyEquivalent(const KeyEvent& event);
    void reset();
    bool resignFirstResponder();

    // ---- the part on screen ----
    // A group that does not fit on the screen even at the smallest icons scrolls inside
    // the panel. Scrolling only moves the part shown: the layout stays as it is, and the
    // wheel keeps stepping the filter through the alphabet.
    // The size the grid takes in the panel: the view's size, cut to the largest the panel gives.
    Size visibleSize() const;
    // The part of the view on screen, in view coordinates.
    Rect visibleRect() const;
    // How far the part shown lies from the view's top left corner (x to the right, y down),
    // and the furthest it can go; both are 0 for a grid that fits.
    Point scrollOffset() const;
    Size scrollRange() const;
    bool isScrollable() const;
    // Moves the part shown to `offset`, kept within the range.
    void scrollToOffset(Point offset);
    // Brings a rectangle of the view on screen with the least movement.
    void scrollRectToVisible(const Rect& rect);
    // Page Up / Page Down (-1 / +1): a screenful less one row; Home and End: the ends.
    void scrollByPage(int direction);
    void scrollToEnd(bool last);

    // ---- the icons the grid needs ----
    // The records whose cells are on screen now, in reading order of the table: their icons
    // load first. Before the panel has a size, the part a fresh panel would show.
    AppList appsOnScreen() const;
    // The icon side in device pixels at which this layout draws.
    int drawnIconPixels() const;

    // ---- the wheel ----
    void scrollWheel(const ScrollEvent& event);
    void scrollVertically(const ScrollEvent& event);
    void scrollHorizontally(const ScrollEvent& event);

    // ---- type-to-filter ----
    bool isAppKeyFilteredOut(const LMApp* app) const;
    // The same for the application of a grid cell (false for an empty or invalid
    // cell), answered from keys kept beside the table: what drawing should ask.
    bool isCellKeyFilteredOut(std::uint64_t row, std::uint64_t column) const;
    // How many cells have their filter key taken (they are taken ahead of the first key).
    std::size_t preparedFilterKeyCount() const { return _cellFilterKeys.preparedCount(); }
    // Null when nothing is shown.
    std::optional<AppList> keyFilteredApps1D() const;
    void resetFilterSubstring();
    void startFilterSubstringTimerWithTimeInterval(double seconds);
    void filterSubstringTimerFired();
    void cancelFilterSubstringTimer();
    void sendFilterSubstringNotification();
    bool handleKeyDown(const KeyEvent& event);
    bool handleCancelOperation();

    // ---- launching ----
    void launchApp(const LMAppRef& app, const LaunchPasteboard* pasteboard);

    // ---- drag and drop ----
    // A press moves no icon until it has gone further than this from where it went down.
    static constexpr double kDragThreshold = 2;
    // More documents than this in one drop are refused: an application that takes one
    // file per process would be started once for each.
    static constexpr std::size_t kMaxDroppedDocuments = 1000;
    // The press at `mouseDownPoint` has moved to `point` (both in view coordinates):
    // beyond the threshold over an application, an icon drag runs. True when one ran;
    // it has ended when this returns.
    bool mouseDragged(Point mouseDownPoint, Point point);
    // The drag pasteboard's bytes for the application at `place` (putPayloadOnPasteboardForCoords:).
    std::optional<ByteData> payloadForCoords(const Coords& place) const;
    DragOperation draggingEntered(const DraggingInfo& drag);
    DragOperation draggingUpdated(const DraggingInfo& drag);
    void draggingExited();
    // Always true: a drop that does nothing is still taken.
    bool performDragOperation(const DraggingInfo& drag);
    void concludeDragOperation() { draggingReset(); }
    void draggingEnded() { draggingReset(); }
    void draggingReset();
    // What the drawing needs to know about the drag in progress.
    GridDragState dragDrawingState() const;
    bool dragMoveInProgress() const { return _dragMoveInProgress; }
    bool dragDropInProgress() const { return _dragDropInProgress; }
    bool dropAllowed() const { return _dropAllowed; }
    const AppList& droppableApps() const { return _droppableApps; }
    const std::optional<LMDragPayload>& dragPayload() const { return _dragPayload; }

    // ---- files opened with Lumo ----
    // `lumo FILE...` put `items` (paths or addresses) on the drop stack: the grid offers them
    // to the applications that may take them, drawn as while files are dragged over it (Ctrl
    // widens the set the same way). Picking one of those opens the items with it; picking
    // another beeps. The offer outlives a change of group and ends when the items are
    // handed to an application, when the panel hides, at Escape (after the filter) and
    // when a file drag enters.
    void offerOpenedFiles(std::vector<std::string> items);
    void endOpenedFilesOffer();
    bool offersOpenedFiles() const { return !_offeredFiles.empty(); }
    const std::vector<std::string>& offeredFiles() const { return _offeredFiles; }

    // ---- state, for the panel, the overlay, the drawing and tests ----
    LMAppManager* appManager() const { return _appManager; }
    Preferences& userDefaults() const { return _userDefaults; }
    std::int64_t groupToShow() const { return _groupToShow; }
    std::int64_t groupShown() const { return _groupShown; }
    const AppArray& appsShown() const { return _appsShown; }
    GroupOrientation groupOrientation() const { return _groupOrientation; }
    IconReadingOrder iconReadingOrder() const { return _iconReadingOrder; }
    bool minimizeEmptyCells() const { return _minimizeEmptyCells; }
    std::uint64_t rowCount() const { return _rowCount; }
    std::uint64_t colCount() const { return _colCount; }
    std::uint64_t bunchCount() const { return _bunchCount; }
    std::uint64_t maxIconWidth() const { return _maxIconWidth; }
    std::uint64_t iconWidth() const { return _iconWidth; }
    std::uint64_t cellWidth() const { return _cellWidth; }
    std::uint64_t cellHeight() const { return _cellHeight; }
    std::uint64_t cellPadding() const { return _cellPadding; }
    std::uint64_t cellSpacing() const { return _cellSpacing; }
    const appInfo& cellAt(std::uint64_t row, std::uint64_t column) const { return _lookupTable->at(row, column); }
    const std::vector<Rect>& bunchRects() const { return _bunchRects; }
    const std::vector<Rect>& bunchSpacingRects() const { return _bunchSpacingRects; }
    const std::vector<Rect>& marginRects() const { return _marginRects; }
    const Coords& selectedCoords() const { return _selectedCoords; }
    const Coords& oldSelectedCoords() const { return _oldSelectedCoords; }
    const Coords& dragStartCoords() const { return _dragStartCoords; }
    const std::string& filterSubstring() const { return _filterSubstring; }
    bool isFilterSubstringTimerRunning() const { return _filterSubstringTimer.isPending(); }
    float scrollAccumulatorX() const { return _scrollAccumulatorX; }
    float scrollAccumulatorY() const { return _scrollAccumulatorY; }
    bool showIconSpectrums() const { return _showIconSpectrums; }
    const ModifierKeys& modifierKeys() const { return _modifiers; }
    bool shiftKeyDown() const { return _modifiers.shift; }
    bool controlKeyDown() const { return _modifiers.control; }
    bool optionKeyDown() const { return _modifiers.option; }
    bool commandKeyDown() const { return _modifiers.command; }
    bool functionKeyDown() const { return _modifiers.function; }
    double excludedIconAlpha() const { return _excludedIconAlpha; }

    std::vector<ObservedKeyPaths> objectsAndKeyPathsToObserve() const override;
    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    void defineObserverMethods();
    void observeCatalogList(const std::string& key);
    void observeGroupOrientation(const KeyValueChange& change);
    void observeMaximumIconSize();

    // Layout helpers.
    std::uint64_t topLevelCount() const;
    std::uint64_t bunchSize(std::uint64_t bunch) const;
    const LMAppRef* bunchApp(std::uint64_t bunch, std::uint64_t index) const;
    std::uint64_t bunchSpan(std::uint64_t bunch) const;
    void chooseFewestRows(std::uint64_t count, std::uint64_t largestCell, double width);
    void chooseRowsNearShape(std::uint64_t count, double targetShape);
    void chooseBunchLayout(std::uint64_t largestCell, double targetShape);
    void fitLayoutIntoTable();
    std::uint64_t cutBunchesToFit(std::uint64_t countPerSpan);
    void finishLayout();
    void fillFlatTable();
    void fillRowBands();
    void fillColumnBands();
    void setCell(std::uint64_t row, std::uint64_t column, std::uint64_t bunch, std::uint64_t index);
    void buildColumnBandRects(Size view, std::uint64_t gap);
    void buildRowBandRects(Size view, std::uint64_t gap);
    void postSubviewNeedsResizing();
    Coords coordsOfCellInBunch(Point point, std::uint64_t bunch) const;

    // Selection helpers.
    void redrawRectOrNothing(const std::vector<Rect>& rects, std::uint64_t index);
    void postSelectedAppChanged();
    bool isBunchedGroupShown() const;
    bool changeRowOrColumnCount(int delta);

    // Drag helpers.
    bool showsFavorites() const;
    void selectDragLocation(const DraggingInfo& drag);
    DragOperation answerIconDrag();
    void rebuildDroppableApps(const std::optional<std::string>& url);
    void dropIcon(const Coords& place, const ByteData& data);
    void dropFiles(const Coords& place, const DraggingInfo& drag);
    void launchWithOfferedFiles(const LMAppRef& app);

    // Tells the catalog's icon loads how large this layout draws the icons.
    void demandIconsAtDrawnSize();
    Rect partOnScreen() const;

    // Scrolling helpers.
    bool handleScrollKey(char32_t key);
    void narrowToScreen(Size area);
    void narrowColumnBands(Size cell, double width);
    void scrollSingleMatchIntoView();
    // The one application the filter keeps; null when it keeps none or several.
    const LMApp* singleKeyFilteredApp() const;

    // Filter helpers.
    // Which cells on screen fail the filter, taken before the filter string changes so
    // that only the cells whose look the change turned are redrawn afterwards.
    struct FilterLook {
        std::vector<Coords> cells;
        std::vector<bool> filteredOut;
    };
    FilterLook filterLookOnScreen() const;
    // Takes the cells' filter keys ahead of the first key, a batch per turn of the run loop.
    void prepareFilterKeysSoon();
    void prepareFilterKeyBatch();
    void redrawCellsWhoseFilterLookChanged(const FilterLook& before);
    bool applyFilterKey(char32_t character);
    LMAppRef exactNameMatch(const AppList& matching) const;
    const FilterNeedle& filterNeedle() const;
    std::size_t filterLength() const { return filterNeedle().length(); }

    LMAppManager* _appManager;
    IconViewHost* _host;
    Preferences& _userDefaults;

    std::int64_t _groupToShow = 1;
    std::int64_t _groupShown = -1;
    AppArray _appsShown;
    GroupOrientation _groupOrientation = GroupOrientation::ColumnBands;
    IconReadingOrder _iconReadingOrder = IconReadingOrder::Across;
    bool _minimizeEmptyCells = false;

    std::uint64_t _rowCount = 0;
    std::uint64_t _colCount = 0;
    std::uint64_t _bunchCount = 0;
    std::uint64_t _maxIconWidth = 64;
    std::uint64_t _iconWidth = 128;
    std::uint64_t _cellWidth = 132;
    std::uint64_t _cellHeight = 132;
    std::uint64_t _cellPadding = 2;
    std::uint64_t _cellSpacing = 0;

    // Allocated once with the view so that a layout allocates nothing but the rectangles.
    std::unique_ptr<LookupTable> _lookupTable;
    std::vector<Rect> _bunchRects;
    std::vector<Rect> _bunchSpacingRects;
    std::vector<Rect> _marginRects;

    Coords _selectedCoords;
    Coords _oldSelectedCoords;
    Coords _dragStartCoords;

    std::optional<LMDragPayload> _dragPayload;
    bool _dragMoveInProgress = false;
    bool _dragDropInProgress = false;
    bool _dropAllowed = false;
    bool _activeWhenDragBegan = true;
    bool _filesDropped = false;  // the file drag ended in a drop on an application
    bool _frontOwed = false;     // the file drag went on to the group bar before handing the front back
    AppList _droppableApps;
    std::vector<std::string> _offeredFiles;  // opened with Lumo and not yet handed to an application

    ModifierKeys _modifiers;
    ModifierKeys _oldModifiers;  // as they were before the last change, to tell what changed
    // The scroll position as the user left it; kept within the range when read.
    Point _scrollOffset;
    float _scrollAccumulatorX = 0;
    float _scrollAccumulatorY = 0;
    bool _showIconSpectrums = false;

    std::string _filterSubstring;  // UTF-8
    OneShotTimer _filterSubstringTimer;
    // The filter prepared for matching, renewed when the filter string differs from it.
    mutable FilterNeedle _filterNeedle;
    mutable CellFilterKeys _cellFilterKeys;
    OneShotTimer _filterKeysTimer;
    std::uint64_t _filterKeysNext = 0;  // the next cell whose key is taken ahead

    double _excludedIconAlpha = 0.15;
    ObserverTable _observerTable;
    bool _observing = false;
};

// What a launch hands `app` for dropped or offered items: the local files that still exist
// (a vanished one is left out with a log line), else the first address. Nullopt, with a log
// line, for more than kMaxDroppedDocuments items or when every file is gone; nullopt for none.
std::optional<LaunchPasteboard> documentsToOpen(const std::vector<std::string>& fileNames,
                                                const std::vector<std::string>& urls, const LMApp& app);

}  // namespace lumo
