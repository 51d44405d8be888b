#pragma once
// Page controls: a tab bar over a stack of tab sheets. Each tab can carry its own
// caption font (colour, bold, size) and a picture of the control's image list,
// so a window can mark the tab in use.

#include "platform/ui/colors.h"

#include <QIcon>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;

namespace ui {

class PageControl;

// Small pictures addressed by index, shared by the page controls of a window.
class ImageList {
public:
    void add(const QIcon& icon) { icons_.push_back(icon); }
    int count() const { return int(icons_.size()); }
    // An index outside the list gives no picture.
    QIcon icon(int index) const;

private:
    std::vector<QIcon> icons_;
};

// One page of a page control: a plain container for the page's controls.
class TabSheet : public QWidget {
    Q_OBJECT
public:
    TabSheet(PageControl* owner, const QString& name, const QString& caption);

    PageControl* pageControl() const { return owner_; }
    int pageIndex() const;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // A sheet without a tab stays in the control but no tab shows it.
    bool tabVisible() const { return tabVisible_; }
    void setTabVisible(bool on);

    int imageIndex() const { return imageIndex_; }
    void setImageIndex(int index);

    // Caption font of the tab: colour as a 24-bit value with red in the low byte,
    // or kDefaultColor; point size 0 is the control's own.
    static constexpr int kDefaultColor = clDefault;
    int fontColor() const { return fontColor_; }
    void setFontColor(int color);
    bool bold() const { return bold_; }
    void setBold(bool on);
    int fontSize() const { return fontSize_; }
    void setFontSize(int points);

    // The sheet becomes visible (its tab chosen, or its control shown).
    std::function<void()> onShow;
    // The focus enters the sheet from outside it.
    std::function<void()> onEnter;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class PageControl;
    void changed();

    PageControl* owner_;
    QString caption_;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
    int fontColor_ = kDefaultColor;
    bool bold_ = false;
    int fontSize_ = 0;
};

// The tab bar: paints each tab with its sheet's caption font.
class TabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TabBar(PageControl* owner);

    QFont tabFont(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    PageControl* owner_;
};

class PageControl : public QWidget {
    Q_OBJECT
public:
    PageControl(QWidget* parent, const QString& name);
    ~PageControl() override;

    TabSheet* addSheet(const QString& name, const QString& caption);

    int pageCount() const { return int(sheets_.size()); }
    TabSheet* page(int index) const;
    const std::vector<TabSheet*>& pages() const { return sheets_; }

    TabSheet* activePage() const;
    int activePageIndex() const;
    // Choosing a page from code does not run onChange (as the user's choice does).
    void setActivePage(TabSheet* sheet);
    void setActivePageIndex(int index);

    const ImageList* images() const { return images_; }
    void setImages(const ImageList* images);

    TabBar* tabBar() const { return bar_; }

    // The user chose another tab; runs inside the handler guard.
    std::function<void()> onChange;
    // The focus enters the control from outside it.
    std::function<void()> onEnter;

private:
    friend class TabSheet;
    void sheetChanged(TabSheet* sheet);
    void focusMoved(QWidget* old, QWidget* now);

    TabBar* bar_;
    QStackedWidget* stack_;
    std::vector<TabSheet*> sheets_;
    const ImageList* images_ = nullptr;
    bool fromCode_ = false;
};

// The page control a widget lies in, nullptr when none.
PageControl* enclosingPageControl(const QWidget* widget);

} // namespace ui
