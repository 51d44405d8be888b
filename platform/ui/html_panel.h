#pragma once
// Help pages: an HTML document whose pictures are supplied by the window that
// shows it, a panel that shows such documents, and the page loader with its
// picture resolver that every window with help pages shares.

#include <QHash>
#include <QImage>
#include <QString>
#include <QTextBrowser>

#include <functional>
#include <memory>

class QIODevice;

namespace ui {

// A parsed help page (TSimpleIpHtml). Its pictures are asked for through
// onGetImage, with the address as the page writes it.
class SimpleHtml {
public:
    using ImageRequest = std::function<void(SimpleHtml& sender, const QString& address, std::unique_ptr<QImage>& picture)>;

    ImageRequest onGetImage;

    // Reads the whole stream as UTF-8 HTML.
    void loadFromStream(QIODevice& stream);
    const QString& html() const { return html_; }

private:
    QString html_;
};

// The HTML panel. It never reads a picture by itself: each one comes from the
// shown document's image request, asked once per address when the document is
// given to the panel; a picture left empty is shown as nothing.
class HtmlPanel : public QTextBrowser {
    Q_OBJECT
public:
    HtmlPanel(QWidget* parent, const QString& name);

    void setDocumentPage(std::shared_ptr<SimpleHtml> page);
    const std::shared_ptr<SimpleHtml>& page() const { return page_; }

    // The addresses whose picture was supplied, in the order asked.
    const QStringList& loadedImages() const { return loaded_; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::shared_ptr<SimpleHtml> page_;
    QStringList loaded_;
    QHash<QString, QVariant> asked_;
};

} // namespace ui

// Reports a picture that exists but cannot be read (the system window's copy
// shows it; the others pass nothing).
using ImageFailureReport = std::function<void(const QString& file)>;

// Shows a help page in the panel. A relative path ("Help/Home.html") is taken
// from the program folder, whatever the current folder. An error is shown in a
// box titled "Non posso aprire il file HTML :" and the panel keeps its page.
void MostraPaginaHtml(const QString& page, ui::HtmlPanel* panel, const ImageFailureReport& report = {});

// The picture of an address: the program folder's Help/ + the address's last
// component. A missing file leaves the picture as it is; an unreadable one
// leaves it empty and is reported.
void HTMLGetImageX(ui::SimpleHtml* sender, const QString& address, std::unique_ptr<QImage>& picture,
                   const ImageFailureReport& report = {});
