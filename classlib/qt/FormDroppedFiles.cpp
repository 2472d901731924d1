// Files dropped onto a form, or any of its controls, from a file manager.
#include "QtHandles.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// Whether a drag carries any local file or folder, so that the form rather
// than the control under the pointer takes it.
bool CarriesLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The files among the dropped URLs, in order, as full paths.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            paths.push_back(ToStdString(path));
    }
    return paths;
}

}  // namespace

void TForm::SetOnDropFiles(TDropFilesEvent handler) {
    Handle->OnDropFiles = std::move(handler);
    Handle->setAcceptDrops(static_cast<bool>(Handle->OnDropFiles));
}

bool TForm::TImpl::DragFilesEvent(QEvent* event) {
    if (!OnDropFiles)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesLocalFiles(drag->mimeData()))
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CarriesLocalFiles(drop->mimeData()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const std::vector<std::string> paths = DroppedFiles(drop->mimeData());
        if (!paths.empty())
            OnDropFiles(paths);
        return true;
    }
    default: return false;
    }
}
