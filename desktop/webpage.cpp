#include "webpage.h"

#include <QCoreApplication>
#include <QEvent>

#include <emscripten.h>

namespace {

// The page's handler, if it has one, in the module's settings.
EM_JS(void, morpheon_tell_page_ended, (), {
    if (typeof Module.onProgramEnded === "function")
        Module.onProgramEnded();
});

// A quit that reaches the application object always ends the program: the
// windows have been closed and the event loops are left.
class QuitWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !m_told) {
            m_told = true;
            morpheon_tell_page_ended();
        }
        return false;
    }

private:
    bool m_told = false;
};

} // namespace

namespace webpage {

void announceEndOnQuit()
{
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new QuitWatcher(app));
}

} // namespace webpage
