#pragma once

#include <QtGlobal>

class QUrl;

// Opens a web address in the user's browser. Windows reach the desktop only
// through this seam, so a test puts its own opener in and sees the exact
// address without starting a browser.
class UrlOpener
{
public:
    UrlOpener() = default;
    virtual ~UrlOpener();
    Q_DISABLE_COPY_MOVE(UrlOpener)

    // Whether the address was handed over; a caller that cannot help it may
    // ignore the answer.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's own handler for web addresses, through Qt's URL opener: no
// command line, no shell. Anything but an http or https address is refused,
// so the seam can never start a local program or open a local file.
class DesktopUrlOpener final : public UrlOpener
{
public:
    DesktopUrlOpener() = default;
    ~DesktopUrlOpener() override;
    Q_DISABLE_COPY_MOVE(DesktopUrlOpener)

    bool open(const QUrl& url) override;

    // The program's one desktop opener.
    static DesktopUrlOpener& instance();
};
