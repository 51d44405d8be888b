#include "platform/ui/char_case.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {

const char* const kProperty = "qxUpperCase";

// Typed keys reach the box already in capitals, so its own handling (a mask, a
// data-aware box starting its edit) sees what will be stored.
class Maiuscole : public QObject {
public:
    explicit Maiuscole(QLineEdit* box) : QObject(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        const QString upper = text.toUpper();
        if (text == upper)
            return false;
        QKeyEvent capitale(QEvent::KeyPress, k->key(), k->modifiers(), upper, k->isAutoRepeat(), ushort(k->count()));
        QCoreApplication::sendEvent(watched, &capitale);
        return true;
    }
};

} // namespace

void setUpperCase(QLineEdit* box)
{
    if (!box || isUpperCase(box))
        return;
    box->setProperty(kProperty, true);
    box->installEventFilter(new Maiuscole(box));
    // What came otherwise (a paste, a drop) is turned into capitals in place.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(std::min(cursor, int(upper.size())));
    });
}

bool isUpperCase(const QLineEdit* box)
{
    return box && box->property(kProperty).toBool();
}

} // namespace ui
