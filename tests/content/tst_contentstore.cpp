/*
 * Checks ContentStore against two sources: the shared stores over the embedded resources, and
 * stores built by a test over a temporary folder that Fixture fills. The shared stores outlive a
 * single test, so a test that changes a document there puts the old text back. Tests that count
 * decoded pictures construct a store of their own, because the count depends on what was shown
 * earlier. Expected pictures are decoded straight from the same JPEG bytes and compared pixel by
 * pixel. The final test bypasses the store and checks the raw bytes of the RTF resources.
 */
#include "contentstore.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestContentStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the slots in the order declared here; one ending in _data is not a test but
    // fills the table for its namesake.
    void entries_data();
    void entries();
    void pictures();
    void loadReadsHeadersOnly_data();
    void loadReadsHeadersOnly();
    void shownIsThePhotographDecoded();
    void keepsTheLastShownDecoded();
    void brokenPhotographs();
    void documentStructure();
    void outOfRange_data();
    void outOfRange();
    void loadsOnceAndKeepsEachDocument();
    void documentsHaveTheStoredForm();
};

namespace {

// The two placeholders differ by the full stop, and the tests compare them exactly, paragraph mark
// included.
const QString MicroPlaceholder = u"Нет в демо версии\r\n"_s;
const QString LecturePlaceholder = u"Нет в демо версии.\r\n"_s;

} // namespace

void TestContentStore::entries_data()
{
    QTest::addColumn<ContentStore::Kind>("kind");
    QTest::addColumn<int>("count");
    // Index of the entry that holds a real text instead of the placeholder.
    QTest::addColumn<int>("full");
    // Index of the entry whose text is empty, or -1 for none: the loop over the entries starts at
    // 0, so -1 matches nothing.
    QTest::addColumn<int>("withoutDocument");
    QTest::addColumn<QString>("placeholder");

    QTest::newRow("micro") << ContentStore::Kind::Micro << 25 << 0 << 10 << MicroPlaceholder;
    QTest::newRow("macro") << ContentStore::Kind::Macro << 33 << 0 << -1 << MicroPlaceholder;
    QTest::newRow("lectures") << ContentStore::Kind::Lectures << 13 << 9 << -1 << LecturePlaceholder;
}

void TestContentStore::entries()
{
    QFETCH(ContentStore::Kind, kind);
    QFETCH(int, count);
    QFETCH(int, full);
    QFETCH(int, withoutDocument);
    QFETCH(QString, placeholder);

    ContentStore& store = ContentStore::store(kind);
    QCOMPARE(store.count(), count);
    QCOMPARE(store.placeholder(), placeholder);
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> text = store.text(i);
        QVERIFY2(text.has_value(), qPrintable(u"entry %1"_s.arg(i)));
        if (i == full) {
            // The placeholders have about 20 characters, so this length can't be met by one of
            // them.
            QVERIFY(text->size() > 300);
            QVERIFY(text->endsWith(u"\r\n"_s));
        } else if (i == withoutDocument) {
            // An entry without a document still has a value, the empty string; no value at all is
            // kept for an index outside the store.
            QCOMPARE(*text, QString());
        } else {
            QCOMPARE(*text, placeholder);
        }
    }
}

void TestContentStore::pictures()
{
    const struct {
        // A reference, so the checks run on the shared stores themselves.
        ContentStore& store;
        QSize size;
    } stores[] = {{ContentStore::micro(), QSize(640, 480)}, {ContentStore::macro(), QSize(640, 613)}};
    for (const auto& s : stores) {
        QCOMPARE(s.store.picture(0).size(), s.size);
        // Every reader gets the store's own picture, not a copy.
        QCOMPARE(s.store.picture(0).cacheKey(), s.store.picture(0).cacheKey());
        // Starts at 1 because entry 0 is the only one with a photograph in both stores.
        for (int i = 1; i < s.store.count(); ++i)
            QVERIFY2(s.store.picture(i).isNull(), qPrintable(u"entry %1"_s.arg(i)));
    }
    // Entry 9 is the lecture with a full text, and even that one has no picture.
    QVERIFY(ContentStore::lectures().picture(9).isNull());
}

void TestContentStore::loadReadsHeadersOnly_data()
{
    QTest::addColumn<ContentStore::Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("micro") << ContentStore::Kind::Micro << QSize(640, 480);
    QTest::newRow("macro") << ContentStore::Kind::Macro << QSize(640, 613);
}

void TestContentStore::loadReadsHeadersOnly()
{
    QFETCH(ContentStore::Kind, kind);
    QFETCH(QSize, size);
    // A fresh store, since a shared one may already hold pictures decoded by an earlier test and
    // would not start from a count of 0.
    ContentStore store(kind);
    store.load();
    QCOMPARE(store.decodedCount(), 0);
    QCOMPARE(store.pictureSize(0), size);
    QCOMPARE(store.pictureSize(1), QSize());
    // The index just past the end gives the same invalid size as an entry without a photograph.
    QCOMPARE(store.pictureSize(store.count()), QSize());
    // Counted again to show that asking for sizes decodes nothing either.
    QCOMPARE(store.decodedCount(), 0);

    const QImage shown = store.picture(0);
    QCOMPARE(store.decodedCount(), 1);
    QCOMPARE(shown.size(), size);
    // The picture area paints from this format without converting.
    QCOMPARE(shown.format(), QImage::Format_RGB32);
    QFile file(u":/"_s + store.folderName() + u"/00.jpg"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(shown, QImage::fromData(file.readAll(), "JPG"));
}

namespace {

// A store's folder of files: the shipped placeholder, and the given
// photographs as micro/00.jpg, 01.jpg, … in that order.
class Fixture
{
public:
    explicit Fixture(const QList<QByteArray>& photographs)
    {
        QDir root(m_dir.path());
        // The folder has to exist first, as QFile creates files but not the folders above them.
        root.mkpath(u"micro"_s);
        QFile placeholder(u":/micro/placeholder.rtf"_s);
        placeholder.copy(root.filePath(u"micro/placeholder.rtf"_s));
        for (qsizetype i = 0; i < photographs.size(); ++i) {
            // The number is padded to two digits, so index 3 becomes micro/03.jpg. The bytes are
            // written as given, which lets a test supply broken photographs.
            QFile file(root.filePath(u"micro/%1.jpg"_s.arg(i, 2, 10, QChar(u'0'))));
            if (file.open(QIODevice::WriteOnly))
                file.write(photographs.at(i));
        }
    }
    QString path() const { return m_dir.path(); }

private:
    // The folder is deleted with this object, so a test declares its Fixture before the store that
    // reads from it.
    QTemporaryDir m_dir;
};

QByteArray shipped(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes in memory. JPEG loses detail, so an expected picture must come from decoding these
// bytes, not from the image passed in.
QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// A grey photograph with something on it.
QImage greyPicture()
{
    QImage grey(320, 200, QImage::Format_Grayscale8);
    // The pattern has no left-right symmetry: in row 0 the first pixel is 0 and the last, x = 319,
    // is 2233 % 256 = 185. A mirrored copy is therefore a different photograph.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 3) % 256);
    return grey;
}

} // namespace

void TestContentStore::shownIsThePhotographDecoded()
{
    const QList<QByteArray> photographs{shipped(u":/micro/00.jpg"_s), shipped(u":/macro/00.jpg"_s), jpeg(greyPicture())};
    const Fixture fixture(photographs);
    ContentStore store(ContentStore::Kind::Micro, fixture.path());
    for (int i = 0; i < static_cast<int>(photographs.size()); ++i) {
        const QImage direct = QImage::fromData(photographs.at(i), "JPG");
        QVERIFY(!direct.isNull());
        QCOMPARE(store.pictureSize(i), direct.size());
        const QImage shown = store.picture(i);
        QCOMPARE(shown.format(), QImage::Format_RGB32);
        // Equal images must also have equal formats. The grey JPEG decodes to a greyscale format,
        // so the expected image is converted before comparing.
        QCOMPARE(shown, direct.convertToFormat(QImage::Format_RGB32));
    }
    // Index 3 has no file in the folder, which holds 00.jpg to 02.jpg.
    QVERIFY(store.picture(static_cast<int>(photographs.size())).isNull());
}

void TestContentStore::keepsTheLastShownDecoded()
{
    // Four different photographs, more than the store keeps decoded, so going through them forces
    // some out.
    const QList<QByteArray> photographs{shipped(u":/micro/00.jpg"_s), shipped(u":/macro/00.jpg"_s), jpeg(greyPicture()),
                                        jpeg(greyPicture().mirrored(true, false))};
    const Fixture fixture(photographs);
    ContentStore store(ContentStore::Kind::Micro, fixture.path());
    QList<QImage> direct;
    for (const QByteArray& p : photographs)
        direct.append(QImage::fromData(p, "JPG").convertToFormat(QImage::Format_RGB32));

    // A reader holding a picture keeps it whole after the store lets it go.
    const QImage held = store.picture(0);
    // constBits() and not bits(), which would detach the image and give the address of a new copy.
    const uchar* heldBits = held.constBits();
    // A new decode gives a new cache key, so a changed key later proves that the picture had been
    // let go.
    const qint64 second = store.picture(1).cacheKey();
    QCOMPARE(store.decodedCount(), 2);
    // Showing a kept one again is no decode and makes it the latest, so the
    // next decode lets the other one go.
    QCOMPARE(store.picture(0).cacheKey(), held.cacheKey());
    store.picture(2);
    QCOMPARE(store.decodedCount(), ContentStore::DecodedKept);
    QCOMPARE(store.picture(0).cacheKey(), held.cacheKey());
    // Oldest first, the kept pair went from 0, 1 to 1, 0 when 0 was shown again, then to 0, 2.
    // Entry 1 therefore has to be decoded anew. This sequence relies on DecodedKept being 2.
    QVERIFY(store.picture(1).cacheKey() != second);

    // Back and forth over every entry: never more than the kept ones decoded,
    // and each shows its own photograph whenever it is shown again.
    for (const int i : {3, 0, 2, 1, 3, 3, 0}) {
        // With 0 and 1 kept at the start, showing 3, 0, 2, 1 and 3 takes a decode each time, the
        // repeated 3 takes none, and the last 0 takes one more.
        QCOMPARE(store.picture(i), direct.at(i));
        QVERIFY(store.decodedCount() <= ContentStore::DecodedKept);
    }
    // The same address shows that the reader's pixels were neither moved nor reused for a later
    // decode.
    QCOMPARE(held.constBits(), heldBits);
    QCOMPARE(held, direct.at(0));
}

void TestContentStore::brokenPhotographs()
{
    QByteArray twelveBits = shipped(u":/micro/00.jpg"_s);
    // A header any decoder begins on, in a precision this one does not decode.
    const qsizetype frame = twelveBits.indexOf("\xFF\xC0");
    // Rules out -1, the answer when the frame marker is not found, before the offset is used for
    // writing.
    QVERIFY(frame > 0);
    // The marker takes two bytes and the segment length two more, so offset 4 is the sample
    // precision. Height and width follow it unchanged, which is why the header still gives 640 by
    // 480.
    twelveBits[frame + 4] = 12;
    const QList<QByteArray> photographs{QByteArray("not a photograph"), twelveBits, shipped(u":/micro/00.jpg"_s)};
    const Fixture fixture(photographs);
    ContentStore store(ContentStore::Kind::Micro, fixture.path());

    // What is no JPEG is found at load: no picture, as for an entry without one.
    QCOMPARE(store.pictureSize(0), QSize());
    QVERIFY(store.picture(0).isNull());
    // What fails only in decoding shows as no picture from its first showing
    // on, and takes no place among the decoded ones.
    QCOMPARE(store.pictureSize(1), QSize(640, 480));
    // Has to come before the call that warns. The test also fails if no such warning arrives, so
    // this checks that the failed decode is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*"_s));
    QVERIFY(store.picture(1).isNull());
    QCOMPARE(store.decodedCount(), 0);
    // The failed decode also withdraws the size that the header had promised.
    QCOMPARE(store.pictureSize(1), QSize());
    QVERIFY(store.picture(1).isNull());
    // Broken neighbours leave a sound photograph in the same folder usable.
    QVERIFY(!store.picture(2).isNull());
    QCOMPARE(store.decodedCount(), 1);
}

void TestContentStore::documentStructure()
{
    const QStringList micro = ContentStore::micro().text(0)->split(u"\r\n"_s);
    // A title line, 18 tab-led body paragraphs, and the empty rest after the
    // final paragraph mark.
    QCOMPARE(micro.size(), 20);
    QVERIFY(micro.first().startsWith(u"Препарат"_s));
    QVERIFY(micro.first().endsWith(u"Аденокарцинома желудка."_s));
    for (int i = 1; i <= 18; ++i)
        QVERIFY2(micro.at(i).startsWith(u'\t'), qPrintable(micro.at(i)));
    QVERIFY(micro.at(2).startsWith(u"\tМикро:"_s));
    QCOMPARE(micro.last(), QString());

    const QString macro = *ContentStore::macro().text(0);
    QVERIFY(macro.startsWith(u"Абсцесс печени.\r\n\tМакро:"_s));
    QVERIFY(macro.contains(u"абсцесс"_s));

    const QString lecture = *ContentStore::lectures().text(9);
    QVERIFY(lecture.startsWith(u"\r\n"_s));
    // A backslash here would be an RTF control word left in the plain text.
    QVERIFY(!lecture.contains(u'\\'));
    QVERIFY(lecture.count(u"\r\n"_s) > 100);
}

void TestContentStore::outOfRange_data()
{
    QTest::addColumn<ContentStore::Kind>("kind");
    QTest::addColumn<int>("index");
    // The rows sit on the edges: -1 is just below the first entry, while 25, 33 and 13 equal the
    // counts and so lie one past the last.
    QTest::newRow("micro -1") << ContentStore::Kind::Micro << -1;
    QTest::newRow("micro 25") << ContentStore::Kind::Micro << 25;
    QTest::newRow("macro 33") << ContentStore::Kind::Macro << 33;
    QTest::newRow("lecture 13, the last title") << ContentStore::Kind::Lectures << 13;
    QTest::newRow("lecture 32767") << ContentStore::Kind::Lectures << 32767;
}

void TestContentStore::outOfRange()
{
    QFETCH(ContentStore::Kind, kind);
    QFETCH(int, index);
    ContentStore& store = ContentStore::store(kind);
    // Read before the bad calls and compared after them, to show that they leave entry 0
    // unchanged.
    const QString before = *store.text(0);

    QVERIFY(!store.hasEntry(index));
    QVERIFY(!store.text(index).has_value());
    QVERIFY(store.picture(index).isNull());
    QVERIFY(store.document(index) == nullptr);
    QCOMPARE(*store.text(0), before);
}

void TestContentStore::loadsOnceAndKeepsEachDocument()
{
    ContentStore& lectures = ContentStore::lectures();
    lectures.load();
    QVERIFY(lectures.isLoaded());
    RichTextDocument* first = lectures.document(0);
    RichTextDocument* second = lectures.document(1);
    QVERIFY(first && second && first != second);

    // Each entry is its own document: changing one leaves its neighbours, and
    // loading again does not rebuild the store.
    first->setText(u"изменено"_s);
    lectures.load();
    // The same pointer after the second load() means the document was kept, so pointers held by
    // callers stay valid.
    QCOMPARE(lectures.document(0), first);
    QCOMPARE(*lectures.text(0), u"изменено"_s);
    QCOMPARE(*lectures.text(1), LecturePlaceholder);
    // Puts the placeholder back, because later tests read the same shared store.
    first->setText(LecturePlaceholder);
}

void TestContentStore::documentsHaveTheStoredForm()
{
    const QByteArray header = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
                              "{\\f1\\froman\\fcharset2 Symbol;}"
                              "{\\f2\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
                              "{\\f3\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}}\r\n"
                              "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                              "\\deflang1049\\pard\\plain";
    int seen = 0;
    QDirIterator it(u":/"_s, {u"*.rtf"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt embeds resources of its own under this prefix; they are not documents of the program.
        if (path.startsWith(u":/qt-project.org"_s))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rtf = file.readAll();
        QVERIFY2(rtf.startsWith(header), qPrintable(path));
        // The space at the end belongs to the check: without it \fs16 would also match \fs160. RTF
        // counts font sizes in half points, so 16 is 8 pt and 17 is 8.5 pt.
        const QByteArray font = path.startsWith(u":/macro/"_s) ? "\\f3\\fs16 "
                              : path.startsWith(u":/tests/"_s) ? "\\f3\\fs17 "
                                                               : "\\f2\\fs16 ";
        QVERIFY2(rtf.mid(header.size()).startsWith(font), qPrintable(path));
        QVERIFY2(rtf.endsWith("\\par }\r\n"), qPrintable(path));
        for (qsizetype i = 0; i < rtf.size(); ++i) {
            const char c = rtf.at(i);
            // The cast matters where char is signed: a byte 0xC0 would be -64 there and pass as
            // below 0x80.
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, qPrintable(path));
            // CR LF is the only line end.
            if (c == '\n')
                QVERIFY2(i > 0 && rtf.at(i - 1) == '\r', qPrintable(path));
            // Together with the check above this pairs the two characters both ways, so a lone CR
            // fails as a lone LF does.
            if (c == '\r')
                QVERIFY2(i + 1 < rtf.size() && rtf.at(i + 1) == '\n', qPrintable(path));
        }
        ++seen;
    }
    // Without a fixed total, a search that found no documents would pass. The number has to follow
    // when a document is added or removed.
    QCOMPARE(seen, 7);
}

// Runs without a GUI application, which is enough as QImage needs no window system.
QTEST_GUILESS_MAIN(TestContentStore)
#include "tst_contentstore.moc"
