#pragma once

#include "printerdialog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

// How the tests' printer dialogs answer: one set of answers, and one meaning
// of each, for every dialog a test puts in.
namespace fakeprinter {

enum class Answer {
    Print,     // the user picks the printer and confirms
    Cancel,    // the user cancels
    Fail,      // the dialog reports an error other than cancelling
    Throw,     // the dialog fails without reporting anything
    NoPrinter, // no printer is installed, so there is none to choose
};

// Any error number but the cancel code.
inline constexpr int OtherError = 28660;

// What dialog's showPrinter() returns for answer. Throw throws, as a dialog
// failing without a word would.
inline int reply(Answer answer, const PrinterDialog& dialog)
{
    switch (answer) {
    case Answer::Print:
        return 0;
    case Answer::Cancel:
        return dialog.cancelError() ? PrinterDialog::CancelError : 0;
    case Answer::Fail:
        return OtherError;
    case Answer::NoPrinter:
        return PrinterDialog::NoDefaultPrinter;
    case Answer::Throw:
        break;
    }
    throw std::runtime_error("printer dialog failed");
}

// A printer that writes a PDF file at path, so that a test can read back what
// was printed; no file afterwards means nothing was.
inline std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

// A folder with no room for a printout while the object lives: the kernel
// fails a write there as a nearly full disk does. Either a small file system
// of its own mounted on the folder, where the suite may mount one (as root on
// Linux, in a mount namespace of this thread alone, so that no mount outlives
// the test), or a limit on the size of every file this process writes, which
// any user may set. Build it on an empty folder of the test's.
class FullDisk final
{
public:
    enum class Kind {
        FileSystem,
        FileSizeLimit,
    };
    // What a file may hold before a write fails: less than any printout.
    static constexpr int Room = 8 * 1024;

    FullDisk(Kind kind, const QString& folder)
        : m_kind(kind)
        , m_folder(folder)
    {
#ifdef Q_OS_LINUX
        if (kind == Kind::FileSystem) {
            m_full = privateMounts()
                  && mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                           QByteArray("size=" + QByteArray::number(Room)).constData())
                         == 0;
            return;
        }
#endif
#ifdef Q_OS_UNIX
        if (kind == Kind::FileSizeLimit && getrlimit(RLIMIT_FSIZE, &m_limit) == 0) {
            rlimit room = m_limit;
            room.rlim_cur = Room;
            // A write past the limit fails with an error instead of ending the process.
            m_signal = std::signal(SIGXFSZ, SIG_IGN);
            m_full = setrlimit(RLIMIT_FSIZE, &room) == 0;
        }
#endif
    }

    ~FullDisk()
    {
        if (!m_full)
            return;
#ifdef Q_OS_LINUX
        if (m_kind == Kind::FileSystem) {
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
            return;
        }
#endif
#ifdef Q_OS_UNIX
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
#endif
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether writes in the folder fail; false where this kind cannot be had.
    bool isFull() const { return m_full; }

    // What the system says of the write that fails.
    QString reason() const
    {
#ifdef Q_OS_UNIX
        return qt_error_string(m_kind == Kind::FileSystem ? ENOSPC : EFBIG);
#else
        return QString();
#endif
    }

private:
#ifdef Q_OS_LINUX
    static bool privateMounts()
    {
        static const bool made = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }
#endif

    Kind m_kind;
    QString m_folder;
    bool m_full = false;
#ifdef Q_OS_UNIX
    rlimit m_limit{};
    void (*m_signal)(int) = SIG_DFL;
#endif
};

// A printout made before, under the name a print chooses: a print that fails
// leaves it as it is.
inline const QByteArray EarlierPrintout = "%PDF-1.4\n% an earlier printout\n%%EOF\n";

inline bool writeEarlierPrintout(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(EarlierPrintout) == EarlierPrintout.size();
}

// What the file at path holds; nothing when there is none.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the files in folder, hidden ones too.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace fakeprinter
