#pragma once
// What the control tests share: a small table behind a data source, and key and
// mouse input sent to real widgets.

#include "platform/db/db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <ostream>
#include <string>

namespace uitest {

// The table items of dbtest::ItemsDb, opened through a data source.
struct ItemsTable {
    dbtest::ItemsDb db;
    db::Connection conn{nullptr, QStringLiteral("Conn")};
    db::Table items{nullptr, QStringLiteral("Items"), &conn, QStringLiteral("items")};
    db::DataSource src{nullptr, QStringLiteral("DItems"), &items};

    explicit ItemsTable(const std::string& rows = {}) : db(rows) { conn.setDatabase(db.path); }
    std::string stored(const std::string& column, int idx = 1) const
    {
        return dbtest::scalar(db.path, "SELECT " + column + " FROM items WHERE idx = " + std::to_string(idx));
    }
};

inline void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types text key by key. In the text '\b' is Backspace, '\x7f' Delete, '\x01' Home,
// '\x02' Left, '\x05' End, '\r' Return, '\x1b' Escape.
inline void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\b': key(w, Qt::Key_Backspace); break;
        case 0x7f: key(w, Qt::Key_Delete); break;
        case 0x01: key(w, Qt::Key_Home); break;
        case 0x02: key(w, Qt::Key_Left); break;
        case 0x05: key(w, Qt::Key_End); break;
        case '\r': key(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
        case 0x1b: key(w, Qt::Key_Escape); break;
        default: {
            const ushort u = c.toUpper().unicode();
            key(w, u < 0x80 ? int(u) : int(Qt::Key_unknown), Qt::NoModifier, QString(c));
        }
        }
    }
}

inline void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void doubleClick(QWidget* w, QPoint at)
{
    click(w, at);
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Shows a window and makes it the active one, so focus moves as for a user.
inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

} // namespace uitest
