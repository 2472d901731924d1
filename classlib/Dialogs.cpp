#include "Dialogs.h"

#include "Application.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

QString DialogPattern(const QString& pattern)
{
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    QString result;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            result += c;
    }
    return result;
}

TOpenDialog::TOpenDialog(TForm* owner, const TDialogDesign& design) : QObject(owner), Options(design.Options)
{
    const QStringList parts = ToQString(design.Filter).split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        TFilter filter{parts[i], {}};
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            filter.Patterns.append(DialogPattern(pattern.trimmed()));
        Filters.push_back(filter);
    }
}

bool TOpenDialog::Execute()
{
    QWidget* parent = Application->ModalParent();
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (IsSaveDialog()) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((Options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    dialog.setSizeGripEnabled(Options & ofEnableSizing);
    dialog.setDefaultSuffix(QString());

    QStringList descriptions;
    for (const TFilter& filter : Filters)
        descriptions.append(filter.Description);
    dialog.setNameFilters(descriptions);

    // The dialog's own handling of a filter change would take the pattern
    // from the description and replace the typed name's extension; this one
    // keeps the typed name and matches with the dialog's own patterns.
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* typeCombo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* model = dialog.findChild<QFileSystemModel*>();

    // Start in the folder of the path chosen last, its name in the name box.
    // The name is put in the box rather than selected in the list, since a
    // selection left over from a name that does not exist would keep the
    // dialog from taking a newly typed one.
    if (FileName.empty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        const QFileInfo last(ToQString(FileName));
        dialog.setDirectory(last.absolutePath());
        if (nameEdit)
            nameEdit->setText(last.fileName());
    }
    const auto useFilter = [&](int index) {
        if (index < 0 || index >= int(Filters.size()))
            return;
        const QString typed = nameEdit ? nameEdit->text() : QString();
        dialog.selectNameFilter(Filters[std::size_t(index)].Description);
        if (nameEdit && nameEdit->text() != typed)
            nameEdit->setText(typed);
        if (model)
            model->setNameFilters(Filters[std::size_t(index)].Patterns);
    };
    // Emptying the name box makes the dialog select the folder itself, and
    // that stale selection would then outrank any name typed afterwards.
    auto* listView = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (nameEdit && listView) {
        QObject::connect(nameEdit, &QLineEdit::textChanged, &dialog, [listView](const QString& text) {
            if (text.isEmpty() && listView->selectionModel())
                listView->selectionModel()->clearSelection();
        });
    }
    if (typeCombo) {
        QObject::disconnect(typeCombo, nullptr, &dialog, nullptr);
        QObject::connect(typeCombo, &QComboBox::activated, &dialog, useFilter);
    }
    useFilter(std::clamp(FilterIndex, 1, std::max(1, int(Filters.size()))) - 1);

    // Without a window manager nothing gives a new window the focus.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.activateWindow(); });
    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    Application->ReactivateAfterModal(parent);
    if (!confirmed)
        return false;
    FileName = ToStdString(dialog.selectedFiles().constFirst());
    const qsizetype chosen = descriptions.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        FilterIndex = int(chosen) + 1;
    return true;
}
