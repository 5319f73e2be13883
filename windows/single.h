#pragma once

#include <QPointer>
#include <QWidget>

// The program's one instance of a secondary window. It is created on first
// reference, also when a caller only sets one of its controls, and deletes
// itself when closed, so the next reference builds it afresh in its stored
// initial state.
template <class W>
class Single final
{
public:
    Single() = delete;

    static W* get()
    {
        QPointer<W>& w = instance();
        if (w.isNull()) {
            w = new W();
            w->setAttribute(Qt::WA_DeleteOnClose);
        }
        return w.data();
    }

    static bool exists()
    {
        return !instance().isNull();
    }

private:
    static QPointer<W>& instance()
    {
        static QPointer<W> window;
        return window;
    }
};
