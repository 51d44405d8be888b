#pragma once
// The preview window of prepared pages: two pages side by side at first, zoom,
// page navigation, open a saved document, save as PDF, CSV or prepared
// document, print, find, help, close. It shows the pages; nothing in it edits them.

#include "platform/report/prepared.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

class PagesView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport& report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    enum class Zoom { TwoPages, WholePage, PageWidth, Percent };
    void setZoom(Zoom z, int percent = 100);
    Zoom zoom() const { return zoom_; }
    // Pixels per millimetre the pages are drawn at.
    double scale() const;

    const PreparedReport& prepared() const { return *report_; }
    int currentPage() const { return page_; } // 1-based
    void goToPage(int n);
    // Finds text from the current position on (case ignored); true when found.
    bool find(const QString& text);

    // The print button (the caller shows the print dialog, for the pages shown);
    // the save button writes the file chosen; the open button shows a document
    // saved before in its place.
    std::function<void(const PreparedReport&)> onPrint;
    void save();
    void load();
    void showHelp();
    static QString helpText();

    QComboBox* zoomBox = nullptr;
    QPushButton* firstButton = nullptr;
    QPushButton* priorButton = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCount = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* lastButton = nullptr;
    QLineEdit* findEdit = nullptr;
    QPushButton* findButton = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void relayout();
    void showPage();

    const PreparedReport* report_;
    PreparedReport loaded_; // a document opened in the window
    QScrollArea* scroll_ = nullptr;
    PagesView* view_ = nullptr;
    Zoom zoom_ = Zoom::TwoPages;
    int percent_ = 100;
    int page_ = 1;
    int foundPage_ = 0;
    int foundItem_ = -1;
};

} // namespace report
