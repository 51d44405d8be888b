/*
 * Loads help pages from disk into a SimpleHtml and shows them in an HtmlPanel, which never fetches
 * pictures itself. Each picture goes through the page's onGetImage. MostraPaginaHtml wires that
 * request to HTMLGetImageX, which looks under the program folder's Help/. setDocumentPage fetches
 * every picture once, right after the HTML is set. loadResource then answers each address from a
 * per-page cache, including failures. loaded_ lists the addresses that gave a usable picture.
 */
#include "platform/ui/html_panel.h"

#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace ui {

void SimpleHtml::loadFromStream(QIODevice& stream)
{
    html_ = QString::fromUtf8(stream.readAll());
}

HtmlPanel::HtmlPanel(QWidget* parent, const QString& name) : QTextBrowser(parent)
{
    setObjectName(name);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void HtmlPanel::setDocumentPage(std::shared_ptr<SimpleHtml> page)
{
    page_ = std::move(page);
    // Both lists belong to the page being replaced; clearing them before setHtml makes the new
    // page's pictures be asked for afresh.
    loaded_.clear();
    // Pictures that failed are remembered as such for this page, so a picture
    // is asked for once and not at every new layout.
    asked_.clear();
    setHtml(page_ ? page_->html() : QString());
    QTextDocument* doc = document();
    // Walks every fragment of the laid-out document and asks for each image resource now, so every
    // picture request happens while the page is being set.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
        }
    }
}

QVariant HtmlPanel::loadResource(int type, const QUrl& name)
{
    // Nothing is read from disk behind the page's back (style sheets, links).
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QString address = name.toString();
    // A cached entry may be an empty QVariant for a picture that failed; it is returned as is, and
    // onGetImage is not called again.
    auto it = asked_.constFind(address);
    if (it != asked_.cend())
        return it.value();
    std::unique_ptr<QImage> picture;
    if (page_ && page_->onGetImage)
        page_->onGetImage(*page_, address, picture);
    QVariant v;
    // A null QImage counts as no picture, so the address is cached as empty and left out of
    // loaded_.
    if (picture && !picture->isNull()) {
        v = *picture;
        loaded_ << address;
    }
    asked_.insert(address, v);
    return v;
}

} // namespace ui

void MostraPaginaHtml(const QString& page, ui::HtmlPanel* panel, const ImageFailureReport& report)
{
    const QString relative = sys::lenientPath(page);
    const QString file = QDir::isRelativePath(relative) ? sys::programFolder() + relative : relative;
    try {
        QFile stream(file);
        if (!stream.open(QIODevice::ReadOnly)) {
            // errno is read straight after the failed open, before any other call can change it.
            const int why = errno;
            throw sys::IoError(QStringLiteral("Impossibile aprire il file \"%1\": %2")
                                   .arg(page, sys::fileErrorText(stream.error(), why)));
        }
        auto doc = std::make_shared<ui::SimpleHtml>();
        doc->onGetImage = [report](ui::SimpleHtml& sender, const QString& address, std::unique_ptr<QImage>& picture) {
            HTMLGetImageX(&sender, address, picture, report);
        };
        doc->loadFromStream(stream);
        // The document is only handed over after a successful read, so a failure leaves the
        // panel's current page in place; with no panel the loaded page is dropped.
        if (panel)
            panel->setDocumentPage(std::move(doc));
    } catch (const std::exception& e) {
        ui::showMessage(ui::MessageKind::Error, page + QStringLiteral("\r\nError: ") + qx::errorMessage(e), ui::Cancel,
                        QStringLiteral("Non posso aprire il file HTML :"));
    }
}

void HTMLGetImageX(ui::SimpleHtml*, const QString& address, std::unique_ptr<QImage>& picture,
                   const ImageFailureReport& report)
{
    const QString file = sys::programFolder() + QStringLiteral("Help/") + sys::lastComponent(address);
    if (!sys::fileExists(file))
        return;
    // Only a picture created here is dropped on failure; one the caller passed in is left to the
    // caller.
    bool created = false;
    try {
        if (!picture) {
            picture = std::make_unique<QImage>();
            created = true;
        }
        if (!picture->load(file))
            throw sys::IoError(QStringLiteral("Immagine non leggibile: ") + file);
    } catch (const std::exception&) {
        if (created)
            picture.reset();
        if (report)
            report(file);
    }
}
