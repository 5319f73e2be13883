#pragma once

#include <QPair>
#include <QSet>

class QEvent;
class QObject;

// The keys whose press each control has received and not yet released. A
// window that opens on a key press gets the release of that key: its
// controls must not act on it, so a release counts only where its press came.
class PressedKeys final
{
public:
    // Call with every event the control receives, before acting on it. True
    // for a release of a key whose press this control received.
    bool isOwnRelease(const QObject* control, const QEvent* event);

private:
    QSet<QPair<const QObject*, int>> m_down;
};
