#include "QtHandles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Turns one filter pattern into the pattern the dialog matches with: *.*
// becomes * and every letter matches either case.
QString DialogPattern(const QString& pattern) {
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

struct TFilter {
    QString Description;
    QStringList Patterns;
};

std::vector<TFilter> ParseFilter(const std::string& filter) {
    std::vector<TFilter> filters;
    const QStringList parts = ToQString(filter).split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        TFilter entry{parts[i], {}};
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            entry.Patterns.append(DialogPattern(pattern.trimmed()));
        filters.push_back(entry);
    }
    return filters;
}

}  // namespace

TOpenDialog::TOpenDialog(TForm* owner, const TDialogDesign& design)
    : TComponent(owner),
      Filter(design.Filter),
      Options(design.Options) {}

bool TOpenDialog::Execute() {
    const std::vector<TFilter> filters = ParseFilter(Filter);
    TApplication::TImpl& application = ImplOf(*Application);
    QWidget* parent = application.ModalParent();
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
    for (const TFilter& filter : filters)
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
        if (index < 0 || index >= int(filters.size()))
            return;
        const QString typed = nameEdit ? nameEdit->text() : QString();
        dialog.selectNameFilter(filters[std::size_t(index)].Description);
        if (nameEdit && nameEdit->text() != typed)
            nameEdit->setText(typed);
        if (model)
            model->setNameFilters(filters[std::size_t(index)].Patterns);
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
    useFilter(std::clamp(FilterIndex, 1, std::max(1, int(filters.size()))) - 1);

    // Enter in the name box while its completion list is open closes the
    // dialog from within the list's key handling, and the list stays open
    // until the dialog is destroyed. The window manager meanwhile gives the
    // window below the focus, and Qt ignores a window's activation that
    // arrives while a popup is open: that window would hold the display's
    // focus with no active window and no focused control for Qt, nor for
    // assistive tools. The list closes with the dialog, before that
    // activation can arrive.
    if (nameEdit) {
        QObject::connect(&dialog, &QDialog::finished, &dialog, [nameEdit] {
            if (QCompleter* completer = nameEdit->completer())
                completer->popup()->hide();
        });
    }
    // Without a window manager nothing gives a new window the focus.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.activateWindow(); });
    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    application.ReactivateAfterModal(parent);
    if (!confirmed)
        return false;
    FileName = ToStdString(dialog.selectedFiles().constFirst());
    const qsizetype chosen = descriptions.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        FilterIndex = int(chosen) + 1;
    return true;
}
