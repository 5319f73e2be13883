#pragma once

// What the drivers that run the program on a window system share: a line said
// to the test that reads their standard output, and a step polled until it is
// done.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace driver {

inline void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Calls step every 50 ms until it returns true; ends the program with 1,
// saying "timed out", if it has not within 20 s.
inline void poll(QObject* owner, std::function<bool()> step)
{
    auto* timer = new QTimer(owner);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, owner, [timer, clock, step = std::move(step)] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
        } else if (clock->elapsed() > 20000) {
            say("timed out");
            timer->stop();
            QCoreApplication::exit(1);
        }
    });
    timer->start(50);
}

} // namespace driver
