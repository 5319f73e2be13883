#include "look.h"

#include "fontfamilies.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QResource>

#include <initializer_list>
#include <iterator>

using namespace Qt::StringLiterals;

namespace look {

namespace {

// The shipped faces that stand in for those the layouts name; all of them
// carry Cyrillic.
constexpr auto ArialFamily = fontfamilies::ArialCompatible;
constexpr auto ArialBlackFamily = fontfamilies::Roboto;
constexpr auto SansSerifFamily = fontfamilies::Roboto;

constexpr qreal DefaultPointSize = 8.0;

} // namespace

namespace {

struct EmbeddedFace
{
    const char16_t* resource;
    bool onSplash; // drawn by the splash card, so needed before it shows
};

// Each face is registered on its first request and only once.
void registerFaces(bool splashOnly)
{
    static EmbeddedFace faces[] = {
        {u":/fonts/MorpheonSans-Regular.ttf", true}, {u":/fonts/MorpheonSans-Bold.ttf", true},
        {u":/fonts/Roboto-Black.ttf", true},         {u":/fonts/Roboto-Regular.ttf", false},
        {u":/fonts/Roboto-Bold.ttf", false},
    };
    static bool registered[std::size(faces)] = {};
    for (size_t i = 0; i < std::size(faces); ++i) {
        if (registered[i] || (splashOnly && !faces[i].onSplash))
            continue;
        registered[i] = true;
        // The font files are stored uncompressed, so FreeType reads the
        // program's own bytes in place: no copy when registering, none for
        // each face it opens.
        const QResource resource(QString::fromUtf16(faces[i].resource));
        Q_ASSERT_X(resource.isValid(), "look::installFonts", "an embedded font is missing from the resources");
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        Q_ASSERT_X(id >= 0, "look::installFonts", "an embedded font cannot be read");
        Q_UNUSED(id);
    }
}

} // namespace

void installSplashFonts()
{
    registerFaces(true);
}

void installFonts()
{
    registerFaces(false);
    static bool defaultFontSet = false;
    if (defaultFontSet)
        return;
    defaultFontSet = true;
    QApplication::setFont(font(Face::MsSansSerif, DefaultPointSize));
}

QFont font(Face face, qreal pointSize, bool bold, bool underline)
{
    QFont f;
    switch (face) {
    case Face::Arial:
        f.setFamilies({QString::fromUtf16(ArialFamily)});
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        break;
    case Face::ArialBlack:
        // Arial Black has a single, heavy weight: "bold" draws the same face.
        f.setFamilies({QString::fromUtf16(ArialBlackFamily)});
        f.setWeight(QFont::Black);
        break;
    case Face::MsSansSerif:
        f.setFamilies({QString::fromUtf16(SansSerifFamily)});
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        break;
    }
    f.setPointSizeF(pointSize);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    // Hinting snaps glyph advances to whole pixels, which widens text on
    // Windows beyond the boxes the layouts give it; unhinted, the shipped
    // fonts measure the same on every platform.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// The embedded icons are PNG files. Read with the format named alone: left to
// guess it, Qt would first load every image format plugin, before the first
// window is on screen.
QPixmap readIcon(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    Q_ASSERT_X(!image.isNull(), "look::readIcon", "an embedded icon is missing from the resources");
    return QPixmap::fromImage(image);
}

// The icons in use, decoded once: every window carries the same window icon
// and drag handle, and would otherwise hold a copy of each. Let go with the
// application, while its pixmaps can still be destroyed.
QIcon sharedIcon(const QString& name, std::initializer_list<int> sizes)
{
    static QHash<QString, QIcon>* shared = nullptr;
    if (!shared) {
        shared = new QHash<QString, QIcon>;
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    QIcon& icon = (*shared)[name];
    if (icon.isNull()) {
        for (const int size : sizes)
            icon.addPixmap(readIcon(u":/icons/%1-%2.png"_s.arg(name).arg(size)));
    }
    return icon;
}

} // namespace

QIcon windowIcon()
{
    return sharedIcon(u"app"_s, {16, 24, 32, 48, 64});
}

QIcon iconSet(const QString& name)
{
    return sharedIcon(name, {32, 48, 64});
}

void paintWhite(QWidget* window)
{
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::white);
    window->setPalette(p);
}

void paintBase(QWidget* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

QColor highlightText()
{
    return QApplication::palette().color(QPalette::HighlightedText);
}

QColor windowText()
{
    return QApplication::palette().color(QPalette::WindowText);
}

QColor buttonText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry,
              const QFont& font, const QColor& colour, Qt::Alignment alignment)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    l->setAutoFillBackground(false);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace look
