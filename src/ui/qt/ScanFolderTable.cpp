/*
 * Shows the scan folders as a list that can be edited by drag and by buttons. The model keeps no
 * rows of its own: it reads them from the LMArrayController and resets itself when the observed
 * preference changes. A drag is written as property lists by mimeData and read back by dropFrom,
 * and the controller decides where it lands. The selection is held twice, in the view and in the
 * controller: takeSelection copies it to the controller, and showSelection copies it back after
 * the rows were replaced.
 */
#include "ui/qt/ScanFolderTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/LMArrayController.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/PropertyList.h"
#include "ui/qt/AbovePanelFileDialog.h"

namespace lumo {

namespace {

QByteArray plistBytes(const Value& value) { return QByteArray::fromStdString(toXmlPropertyList(value)); }

std::optional<Value> plistFrom(const QMimeData* data, const char* type) {
    if (!data->hasFormat(type)) return std::nullopt;
    return parsePropertyList(data->data(type).toStdString());
}

// Asks for the keys held at this moment; the modifiers of the last event Qt delivered can be out
// of date during a drag.
bool altHeld() { return QApplication::queryKeyboardModifiers() & Qt::AltModifier; }

// What a drag over the table carries, read back into the list's terms.
ScanFolderDrop dropFrom(const QMimeData* data) {
    ScanFolderDrop drop;
    std::optional<Value> moved = plistFrom(data, LMArrayController::kMovedRowsType);
    drop.fromThisTable = moved.has_value();
    drop.optionHeld = altHeld();
    if (moved && moved->isArray())
        for (const Value& row : moved->asArray())
            if (row.isInteger()) drop.movedRows.push_back(row.toInteger());
    if (std::optional<Value> copied = plistFrom(data, LMArrayController::kCopiedRowsType); copied && copied->isArray())
        drop.copiedRows = copied->asArray();
    // Rows dragged from the table may carry a file URL as well, for other programs. Reading it
    // here would make a reordering look like a folder dropped from outside.
    if (!drop.fromThisTable)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) drop.filePaths.push_back(url.toLocalFile().toStdString());
    return drop;
}
}  // namespace

ScanFolderModel::ScanFolderModel(LMArrayController& list, Preferences& userDefaults, QObject* parent)
    : QAbstractListModel(parent), _list(list), _userDefaults(userDefaults) {
    // Removed again in the destructor with the same key and null context, so that the preferences
    // don't call a model that is gone.
    _userDefaults.addObserver(this, kSearchDirectoriesKey, kObserveNewAndOld, nullptr);
}

ScanFolderModel::~ScanFolderModel() { _userDefaults.removeObserver(this, kSearchDirectoriesKey, nullptr); }

// The change itself is not looked at; the whole model is reset. A reset clears the view's
// selection without emitting selectionChanged, so the controller's selection is not overwritten,
// and rowsReplaced then has the table show it again.
void ScanFolderModel::observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange&, void*) {
    beginResetModel();
    endResetModel();
    Q_EMIT rowsReplaced();
}

int ScanFolderModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, hence zero below a valid parent. The cap keeps the cast within the
    // range of int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(_list.count(), INT32_MAX));
}

QVariant ScanFolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    QString path = QString::fromStdString(_list.pathAt(static_cast<std::size_t>(index.row())));
    // A line break in a path is drawn as an arrow so that the row stays on one line; the tooltip
    // below returns the path unchanged.
    if (role == Qt::DisplayRole) return path.isEmpty() ? QStringLiteral("(no folder)") : path.replace('\n', u'\u21b5');
    if (role == Qt::ToolTipRole) return path;
    return {};
}

Qt::ItemFlags ScanFolderModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags base = QAbstractListModel::flags(index);
    // Only the root takes drops, not the rows themselves, so a drop lands between rows or in the
    // empty space below them.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
}

QStringList ScanFolderModel::mimeTypes() const {
    return {LMArrayController::kMovedRowsType, LMArrayController::kCopiedRowsType, "text/uri-list"};
}

QMimeData* ScanFolderModel::mimeData(const QModelIndexList& indexes) const {
    IndexSet rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid()) rows.insert(static_cast<std::size_t>(index.row()));
    ScanFolderDragPayload payload = _list.writeRows(rows);
    ValueArray moved;
    for (std::int64_t row : payload.movedRows) moved.push_back(Value(static_cast<long long>(row)));
    auto* data = new QMimeData;
    data->setData(LMArrayController::kMovedRowsType, plistBytes(Value(std::move(moved))));
    data->setData(LMArrayController::kCopiedRowsType, plistBytes(Value(payload.copiedRows)));
    // The URL lets other programs take the drag, which the two property lists above would not tell
    // them how to read.
    if (payload.filePath) data->setUrls({QUrl::fromLocalFile(QString::fromStdString(*payload.filePath))});
    return data;
}

bool ScanFolderModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
    return data->hasFormat(LMArrayController::kMovedRowsType) || data->hasUrls();
}

// Qt names the row to insert before, while the controller is given the row above the gap. With 4
// rows, a drop before row 3 becomes 2, one before row 0 becomes -1, and one in the empty space
// (row -1, no valid parent) becomes 3.
bool ScanFolderModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) {
    // A drop onto a row goes below it; a drop between rows comes as that row already.
    std::int64_t proposed = row >= 0 ? row - 1 : parent.isValid() ? parent.row() : rowCount() - 1;
    ScanFolderDrop drop = dropFrom(data);
    // The row that validateDrop answers with is the one used from here on, not the proposed one.
    DropProposal proposal = _list.validateDrop(drop, proposed);
    if (!_list.acceptDrop(drop, proposal.row)) return false;
    Q_EMIT rowsReplaced();  // the list chose its new selection after the rows changed
    return true;
}

ScanFolderTable::ScanFolderTable(LMArrayController& list, Preferences& userDefaults, QWidget* parent)
    : QWidget(parent), _list(list), _model(new ScanFolderModel(list, userDefaults, this)) {
    _view = new QListView(this);
    _view->setModel(_model);
    _view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _view->setDragDropMode(QAbstractItemView::DragDrop);
    // After a move, Qt's view asks the model to remove the dragged rows. ScanFolderModel leaves
    // removeRows at the base version, which refuses, so rows the controller has already reordered
    // are not deleted afterwards.
    _view->setDefaultDropAction(Qt::MoveAction);
    _view->setDropIndicatorShown(true);
    _view->setDragDropOverwriteMode(false);
    _view->setUniformItemSizes(true);
    _view->setMinimumHeight(110);
    _plus = new QPushButton(QStringLiteral("+"), this);
    _minus = new QPushButton(QString::fromUtf8("\u2212"), this);
    for (QPushButton* b : {_plus, _minus}) b->setFixedSize(28, 24);
    _plus->setToolTip(tr("Add folders to scan"));
    _minus->setToolTip(tr("Stop scanning the selected folders"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(_plus);
    buttons->addWidget(_minus);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_view);
    layout->addLayout(buttons);

    connect(_plus, &QPushButton::clicked, this, &ScanFolderTable::chooseFolders);
    connect(_minus, &QPushButton::clicked, this, [this] {
        // removeSelection works on the controller's selection, so the view's is copied there
        // first.
        takeSelection();
        _list.removeSelection();
    });
    connect(_model, &ScanFolderModel::rowsReplaced, this, &ScanFolderTable::showSelection);
    connect(_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ScanFolderTable::takeSelection);
}

void ScanFolderTable::chooseFolders() {
    AbovePanelFileDialog chooser(window(), tr("Choose folders to scan"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setOption(QFileDialog::DontResolveSymlinks);
    // Several folders at once: the non-native chooser's list allows an extended selection.
    for (QAbstractItemView* view : chooser.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancelling leaves both the rows and the selection as they were.
    if (chooser.execAbovePanel() != QDialog::Accepted) return;
    std::vector<std::string> paths;
    for (const QString& path : chooser.selectedFiles()) paths.push_back(path.toStdString());
    // The controller gets the view's selection before the insert, and the view then takes over
    // whatever selection the controller holds afterwards.
    takeSelection();
    _list.insertChosenPaths(paths);
    showSelection();
}

void ScanFolderTable::takeSelection() {
    IndexSet rows;
    for (const QModelIndex& index : _view->selectionModel()->selectedRows()) rows.insert(static_cast<std::size_t>(index.row()));
    _list.setSelectionIndexes(rows);
}

void ScanFolderTable::showSelection() {
    // Without the blocker, clearSelection would emit selectionChanged, and takeSelection would
    // empty the controller's selection before the loop reads it.
    QSignalBlocker blocker(_view->selectionModel());
    _view->selectionModel()->clearSelection();
    for (std::size_t row : _list.selectionIndexes()) {
        QModelIndex index = _model->index(static_cast<int>(row));
        // A selected row beyond the model's last one yields an invalid index and is skipped.
        if (index.isValid()) _view->selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

}  // namespace lumo
