#include "printout.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Why a file may not be printed to, checked without opening it: opening a
// named pipe with no reader waits for ever. Empty when it may.
QString refusal(const QString& fileName)
{
    const QFileInfo file(fileName);
    QString folder = file.absolutePath();
    if (file.exists() || file.isSymLink()) {
        // isFile() follows a link; a link to nowhere is no file either.
        if (!file.isFile())
            return u"это не обычный файл"_s;
        if (!file.isWritable())
            return u"файл защищён от записи"_s;
        // A link is written through: the new file takes the target's place.
        folder = QFileInfo(file.canonicalFilePath()).absolutePath();
    }
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return u"такой папки нет"_s;
    if (!dir.isWritable())
        return u"в эту папку нельзя записывать"_s;
    return QString();
}

} // namespace

// The stream Qt's PDF engine writes, into a save file. The PDF engine reports
// no write error at all, and Qt 6.4's QSaveFile can commit after one and
// forgets the system's reason for it when it buffers, so this device buffers
// itself, writes the save file unbuffered and keeps the first error; and it
// keeps what it needs to tell a complete PDF: the first bytes and the last.
class Printout::Output final : public QIODevice
{
public:
    explicit Output(const QString& fileName)
        : m_file(fileName)
    {
    }

    bool start()
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_error = m_file.errorString();
            return false;
        }
        return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    QString error() const { return m_error; }

    // A PDF written to its end: the header first, the cross-reference's
    // offset and the end-of-file mark last.
    bool isComplete() const
    {
        const QByteArray tail = m_tail.trimmed();
        return m_head.startsWith("%PDF-") && tail.endsWith("%%EOF") && tail.contains("startxref");
    }

    // Puts the file under its name; false, with error(), when that failed.
    bool commit()
    {
        close();
        if (!writeBuffer())
            return false;
        if (!m_file.commit()) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        if (!m_error.isEmpty())
            return -1;
        const QByteArray bytes = QByteArray::fromRawData(data, length);
        if (m_head.size() < HeadSize)
            m_head += bytes.left(HeadSize - m_head.size());
        // Only the last bytes are kept: a long write is not copied for them.
        m_tail = length >= TailSize ? bytes.right(TailSize) : (m_tail + bytes).right(TailSize);
        m_buffer += bytes;
        if (m_buffer.size() >= BufferSize && !writeBuffer())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype HeadSize = 8;
    static constexpr qsizetype TailSize = 64;
    static constexpr qsizetype BufferSize = 64 * 1024;

    bool writeBuffer()
    {
        if (!m_error.isEmpty())
            return false;
        // A short write is followed by one that fails and says why.
        qsizetype done = 0;
        while (done < m_buffer.size()) {
            const qint64 written = m_file.write(m_buffer.constData() + done, m_buffer.size() - done);
            if (written <= 0) {
                m_error = m_file.errorString();
                // Whatever comes after, this file is never committed.
                m_file.cancelWriting();
                return false;
            }
            done += written;
        }
        m_buffer.clear();
        return true;
    }

    QSaveFile m_file;
    QString m_error;
    QByteArray m_buffer;
    QByteArray m_head;
    QByteArray m_tail;
};

Printout::Printout(QPagedPaintDevice* device)
{
    auto* printer = dynamic_cast<QPrinter*>(device);
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty()) {
        m_device = device;
        return;
    }

    m_fileName = printer->outputFileName();
    const QString refused = refusal(m_fileName);
    if (!refused.isEmpty()) {
        fail(refused);
        return;
    }
    m_output = std::make_unique<Output>(m_fileName);
    if (!m_output->start()) {
        fail(m_output->error());
        return;
    }
    // The printer's own choices, on a writer of its own for this one print.
    m_writer = std::make_unique<QPdfWriter>(m_output.get());
    m_writer->setPdfVersion(printer->pdfVersion());
    m_writer->setTitle(printer->docName());
    m_writer->setCreator(printer->creator());
    m_writer->setResolution(printer->resolution());
    m_writer->setPageLayout(printer->pageLayout());
    m_device = m_writer.get();
}

// The writer goes before the stream it writes, and an uncommitted save file
// takes its temporary file with it.
Printout::~Printout() = default;

QPagedPaintDevice* Printout::device() const
{
    return m_finished ? nullptr : m_device;
}

bool Printout::finish(bool painted)
{
    if (m_finished || !m_device)
        return false;
    m_finished = true;
    if (!m_output) {
        if (!painted)
            fail(u"принтер не принял документ"_s);
        return painted;
    }
    m_writer.reset();
    if (!m_output->error().isEmpty())
        fail(m_output->error());
    else if (!painted)
        fail(u"печать прервана"_s);
    else if (!m_output->isComplete())
        fail(u"файл вышел неполным"_s);
    else if (!m_output->commit())
        fail(m_output->error());
    return m_error.isEmpty();
}

QString Printout::error() const
{
    return m_error;
}

void Printout::fail(const QString& reason)
{
    QString why = reason.trimmed();
    while (why.endsWith(u'.'))
        why.chop(1);
    m_error = why.isEmpty() ? u"неизвестная ошибка"_s : why;
    if (!m_fileName.isEmpty())
        m_error += u"\nФайл: "_s + QDir::toNativeSeparators(m_fileName);
}
