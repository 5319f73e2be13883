// In the browser a sleeping test must hand the thread back to the browser,
// or no timer, paint or input reaches Qt while QTest::qWait() or a QTRY_
// macro waits. Linked with --wrap=nanosleep, a sleep runs Qt's own event
// loop for its length: that suspends through Asyncify the way every exec()
// of the program does, so Qt knows it is suspended and wakes the loop for a
// timer or an input event instead of handling it on a second stack (which a
// bare emscripten_sleep() would let happen, and a modal window opened from
// such a timer would corrupt the suspended one).
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <emscripten.h>

#include <ctime>

extern "C" int __real_nanosleep(const timespec* request, timespec* remaining);

extern "C" int __wrap_nanosleep(const timespec* request, timespec* remaining)
{
    if (!request || request->tv_sec < 0 || request->tv_nsec < 0 || request->tv_nsec >= 1000000000L)
        return __real_nanosleep(request, remaining);
    const double ms = double(request->tv_sec) * 1000.0 + double(request->tv_nsec) / 1.0e6;
    const int rounded = ms < 2147483647.0 ? static_cast<int>(ms + 0.5) : 2147483647;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QTimer::singleShot(rounded, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        emscripten_sleep(static_cast<unsigned>(rounded));
    }
    if (remaining)
        *remaining = timespec{};
    return 0;
}
