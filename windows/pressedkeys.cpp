#include "pressedkeys.h"

#include <QKeyEvent>

bool PressedKeys::isOwnRelease(const QObject* control, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_down.insert({control, static_cast<const QKeyEvent*>(event)->key()});
        return false;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A held key repeats release and press in pairs; only the last
        // release ends the press.
        if (key->isAutoRepeat())
            return false;
        return m_down.remove({control, key->key()});
    }
    case QEvent::FocusOut:
        // The release of a key held while the focus leaves goes elsewhere.
        m_down.removeIf([control](const QPair<const QObject*, int>& down) { return down.first == control; });
        return false;
    default:
        return false;
    }
}
