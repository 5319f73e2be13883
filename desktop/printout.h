#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

// One print on the device a printer dialog handed back. A printer that writes
// a PDF file does not write it itself: the printout goes to a temporary file
// in the same folder, and only a complete PDF, written without an error, takes
// the chosen name. So an interrupted or failed print never leaves a broken
// file under that name and never destroys a file that had it. On Linux the
// temporary file has no name at all until then, so a killed print leaves
// nothing behind. A destination that is neither a regular file nor a new name
// in a writable folder (a named pipe, which would block, a device, a folder)
// is refused before anything is written. Any other device, a printer queue, is
// painted on directly.
class Printout final
{
public:
    explicit Printout(QPagedPaintDevice* device);
    ~Printout(); // a printout not finished is dropped
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    // What to paint on; null when the print cannot start, and error() says why.
    QPagedPaintDevice* device() const;

    // Ends the print, painted telling whether the painting ran to its end: a
    // file printout that is complete takes its name. Returns false when the
    // printout is lost, and error() says why.
    bool finish(bool painted);

    // Why the printout is lost, for the student: the reason the system gave
    // where it gave one, and the file, on lines of their own. Empty otherwise.
    QString error() const;

private:
    class Output;

    void fail(const QString& reason);

    QPagedPaintDevice* m_device = nullptr;
    QString m_fileName;
    std::unique_ptr<Output> m_output;
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_error;
    bool m_finished = false;
};
