#pragma once

#include "urlopener.h"

#include <QList>
#include <QUrl>

// Records every address instead of starting a browser, and answers as told.
class RecordingOpener final : public UrlOpener
{
public:
    bool open(const QUrl& url) override
    {
        urls.append(url);
        return answer;
    }

    QList<QUrl> urls;
    bool answer = true;
};
