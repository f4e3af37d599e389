#pragma once
// The scan-folder table of the preferences with its "+" and "-" buttons: the
// rows of the scan-folder list, reordered by drag (Alt copies), folders and
// applications dropped from a file manager, and the folder chooser.

#include <QAbstractListModel>
#include <QWidget>

#include "support/KeyValueObserving.h"

class QListView;
class QPushButton;

namespace lumo {

class LMArrayController;
class Preferences;

class ScanFolderModel : public QAbstractListModel, public KeyValueObserver {
    Q_OBJECT
public:
    ScanFolderModel(LMArrayController& list, Preferences& userDefaults, QObject* parent = nullptr);
    ~ScanFolderModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange&, void*) override;

Q_SIGNALS:
    void rowsReplaced();

private:
    LMArrayController& _list;
    Preferences& _userDefaults;
};

class ScanFolderTable : public QWidget {
    Q_OBJECT
public:
    ScanFolderTable(LMArrayController& list, Preferences& userDefaults, QWidget* parent = nullptr);

    QListView* view() const { return _view; }
    QPushButton* plusButton() const { return _plus; }
    QPushButton* minusButton() const { return _minus; }
    // The "+" button's chooser: folders only, several at once.
    void chooseFolders();

private:
    void showSelection();
    void takeSelection();

    LMArrayController& _list;
    ScanFolderModel* _model;
    QListView* _view;
    QPushButton* _plus;
    QPushButton* _minus;
};

}  // namespace lumo
