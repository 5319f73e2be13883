/*
 * Hands web addresses that name a host to the desktop's handler and turns others down before Qt
 * sees them.
 */
#include "urlopener.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

UrlOpener::~UrlOpener() = default;

DesktopUrlOpener::~DesktopUrlOpener() = default;

bool DesktopUrlOpener::open(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s))
        return false;
    return QDesktopServices::openUrl(url);
}

DesktopUrlOpener& DesktopUrlOpener::instance()
{
    static DesktopUrlOpener opener;
    return opener;
}
