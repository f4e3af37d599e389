/*
 * Builds the sheet that asks which applications to exclude, and does no excluding itself. Exclude,
 * Cancel and the sheet's cancel handler all end in one closure, which passes the decision and the
 * states of both boxes to the caller's callback.
 */
#include "ui/qt/ExclusionSheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo {

ExclusionSheet::ExclusionSheet(QWidget* panel, std::function<void(bool, bool, bool)> close)
    : SheetDialog(panel, tr("Exclude Applications")) {
    setObjectName("LumoExclusion");
    auto* title = new QLabel(tr("<b>Exclude applications</b>"));
    auto* explanation = new QLabel(tr("Move these applications to the Excluded group, so that the Included "
                                      "group shows only the ones you launch yourself."));
    explanation->setWordWrap(true);
    _dockApps = new QCheckBox(tr("Applications pinned in the dock"));
    _namedApps = new QCheckBox(tr("Applications whose names contain one of these words:"));
    _dockApps->setChecked(true);
    _namedApps->setChecked(true);
    _substrings = new QPlainTextEdit;
    _substrings->setReadOnly(true);  // the words come with Lumo; edits here would not be used
    _substrings->setFixedHeight(130);

    auto* buttons = new QDialogButtonBox(this);  // inside the sheet, so that Exclude is its default
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    _exclude = buttons->addButton(tr("Exclude"), QDialogButtonBox::AcceptRole);
    _exclude->setDefault(true);
    // The boxes are read when a button is pressed, not when the sheet is built. Their states are
    // passed on cancelling too, so the callback must look at its first argument before acting on
    // them. The callback is copied into the closure and so outlives the constructor's parameter.
    auto finish = [this, close](bool exclude) { close(exclude, _dockApps->isChecked(), _namedApps->isChecked()); };
    connect(cancel, &QPushButton::clicked, this, [finish] { finish(false); });
    connect(_exclude, &QPushButton::clicked, this, [finish] { finish(true); });
    setCancelHandler([finish] { finish(false); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(explanation);
    layout->addWidget(_dockApps);
    layout->addWidget(_namedApps);
    layout->addWidget(_substrings);
    layout->addWidget(buttons);
    setFixedWidth(420);
}

// Replaces the whole text. Read-only stops the user's typing, not this call.
void ExclusionSheet::setNameSubstringsText(const QString& text) { _substrings->setPlainText(text); }

}  // namespace lumo
