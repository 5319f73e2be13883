// What the RTF reader costs in memory on input shapes made to be costly: the
// peak resident memory it adds, per input byte. Linux only: it resets the
// process's peak with /proc/self/clear_refs before each run.

#include "rtfreader.h"

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// VmRSS or VmHWM of this process, in bytes.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

constexpr int kInputBytes = 64 << 20;

QByteArray shape(int which)
{
    QByteArray unit;
    switch (which) {
    case 0: unit = "{"; break;                                  // unclosed groups
    case 1: unit = "{\\uc2 {\\uc1 "; break;                     // groups that each change the state
    case 2: unit = "{\\f1{\\f2"; break;                         // fonts of two code pages
    case 3: unit = "{\\*"; break;                               // skipped destinations
    case 4: unit = "\\'e0"; break;                              // escapes
    case 5: unit = "text "; break;                              // plain text
    case 6: unit = "\\u-10179?\\par "; break;                   // lone surrogates and paragraphs
    case 7: unit = "{\\listtext\\pard\\plain  1.\\tab}\\ilvl8 x\\par "; break; // list labels that move
    case 8: unit = "\\caps text "; break;                       // capitals, a character at a time
    case 9: unit = "{\\super\\chftn}{\\*\\footnote\\chftn n}"; break; // footnote marks and notes
    case 10: return "{\\rtf1{\\listtext " + QByteArray(kInputBytes, 'a') + "}\\ilvl8 }"; // one long label
    }
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f1\\fcharset204 A;}{\\f2\\fcharset0 B;}}";
    rtf += unit.repeated(kInputBytes / unit.size());
    return rtf;
}

void peakMemoryPerByte(benchmark::State& state)
{
    const QByteArray rtf = shape(int(state.range(0)));
    double worst = 0;
    for (auto _ : state) {
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the peak resident size");
            return;
        }
        const qint64 before = statusBytes("VmRSS");
        const QString text = RtfReader::plainText(rtf);
        benchmark::DoNotOptimize(text.constData());
        worst = std::max(worst, double(statusBytes("VmHWM") - before) / double(rtf.size()));
    }
    state.counters["peak_bytes_per_input_byte"] = worst;
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(peakMemoryPerByte)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
