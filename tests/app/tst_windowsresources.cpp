/*
 * Checks the icon and the version strings embedded in the built executable, reading them from the
 * file without running it. initTestCase() runs first and fills the path and the buffer that the
 * later tests share; if it fails, Qt Test runs none of them. Each data row then names one string,
 * which is looked up in the block already in memory.
 */
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <windows.h>

#include <shellapi.h>

#include <vector>

using namespace Qt::StringLiterals;

// The executable as Windows shows it: its icon in Explorer and on shortcuts,
// and the version information of its properties.
class TestWindowsResources final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void carriesTheApplicationIcon();
    void versionInformation_data();
    void versionInformation();

private:
    std::wstring m_path;
    // VerQueryValueW hands back pointers into this buffer, not copies, so it must not be resized
    // while a test reads through them.
    std::vector<char> m_info;
};

void TestWindowsResources::initTestCase()
{
    const QString path = QFileInfo(QString::fromUtf8(MORPHEON_EXECUTABLE)).absoluteFilePath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    m_path = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetFileVersionInfoSizeW(m_path.c_str(), nullptr);
    QVERIFY2(size > 0, "the executable has no version information");
    m_info.resize(size);
    QVERIFY(GetFileVersionInfoW(m_path.c_str(), 0, size, m_info.data()));
}

void TestWindowsResources::carriesTheApplicationIcon()
{
    // With index -1 and no arrays to fill, the call returns the number of icons and extracts none,
    // so there is no handle to destroy.
    QVERIFY(ExtractIconExW(m_path.c_str(), -1, nullptr, nullptr, 0) >= 1);
}

void TestWindowsResources::versionInformation_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString publisher = QString::fromUtf16(settings::PublisherLine);
    QTest::newRow("product") << u"ProductName"_s << u"Морфеон"_s;
    QTest::newRow("version") << u"ProductVersion"_s << QString::fromUtf8(MORPHEON_VERSION);
    QTest::newRow("file version") << u"FileVersion"_s << QString::fromUtf8(MORPHEON_VERSION);
    QTest::newRow("publisher") << u"CompanyName"_s << publisher;
    QTest::newRow("copyright") << u"LegalCopyright"_s << publisher;
    QTest::newRow("file name") << u"OriginalFilename"_s << u"morpheon.exe"_s;
}

void TestWindowsResources::versionInformation()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The Russian block, in UTF-16, is the one the executable declares.
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                           &length));
    // Exactly one entry of two WORDs, 4 bytes: a second translation would make it 8 and fail here.
    QCOMPARE(length, UINT(sizeof(Translation)));
    QCOMPARE(translations->language, WORD(0x0419));
    QCOMPARE(translations->codePage, WORD(1200));

    // The block is named by language and code page, four hex digits each: 0x0419, then 1200, which
    // is 0x04B0.
    const std::wstring query = (u"\\StringFileInfo\\041904B0\\"_s + key).toStdWString();
    wchar_t* text = nullptr;
    QVERIFY(VerQueryValueW(m_info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
    // A length of 0 would become -1 below, which fromWCharArray takes as text to be read up to its
    // null.
    QVERIFY(length > 0);
    // The length counts the terminating null.
    QCOMPARE(QString::fromWCharArray(text, int(length) - 1), value);
}

QTEST_GUILESS_MAIN(TestWindowsResources)
#include "tst_windowsresources.moc"
