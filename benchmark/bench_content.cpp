// What start-up costs: loading the three stores, of the shipped edition and
// of a full one with a photograph for every specimen (full-edition.rcc, which
// the build writes); the RTF reader alone on the full documents; and, as the
// reference, decoding the two photographs alone, which the viewer now pays at
// a photograph's first showing (firstShowing).

#include "contentstore.h"
#include "rtfreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QResource>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray resource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(path));
    return f.readAll();
}

// The full edition's data, under its own root beside the program's.
const QString FullEdition = u":/full-edition/"_s;

void loadStores(benchmark::State& state, const QString& root)
{
    for (auto _ : state) {
        ContentStore micro(ContentStore::Kind::Micro, root);
        ContentStore macro(ContentStore::Kind::Macro, root);
        ContentStore lectures(ContentStore::Kind::Lectures, root);
        micro.load();
        macro.load();
        lectures.load();
        benchmark::DoNotOptimize(micro.pictureSize(0));
    }
}

// Min, median and max of the repetitions (--benchmark_repetitions=N).
void withSpread(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

void loadAllStores(benchmark::State& state)
{
    loadStores(state, u":/"_s);
}
BENCHMARK(loadAllStores)->Apply(withSpread);

void loadFullEdition(benchmark::State& state)
{
    loadStores(state, FullEdition);
}
BENCHMARK(loadFullEdition)->Apply(withSpread);

void decodePhotographs(benchmark::State& state)
{
    const QByteArray micro = resource(u":/micro/00.jpg"_s);
    const QByteArray macro = resource(u":/macro/00.jpg"_s);
    for (auto _ : state) {
        const QImage a = QImage::fromData(micro, "JPG");
        const QImage b = QImage::fromData(macro, "JPG");
        benchmark::DoNotOptimize(a.constBits());
        benchmark::DoNotOptimize(b.constBits());
    }
}
BENCHMARK(decodePhotographs)->Apply(withSpread);

// A photograph's first showing: every round a specimen not among the kept
// ones, so each is decoded.
void firstShowing(benchmark::State& state)
{
    ContentStore micro(ContentStore::Kind::Micro, FullEdition);
    micro.load();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(micro.picture(i).constBits());
        i = (i + 1) % micro.count();
    }
}
BENCHMARK(firstShowing)->Apply(withSpread);

void readFullDocuments(benchmark::State& state)
{
    const QByteArray docs[] = {resource(u":/micro/00.rtf"_s), resource(u":/macro/00.rtf"_s),
                               resource(u":/lectures/09.rtf"_s)};
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const QByteArray& d : docs) {
            benchmark::DoNotOptimize(RtfReader::plainText(d));
            bytes += d.size();
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(readFullDocuments);

} // namespace

int main(int argc, char** argv)
{
    // Image format plugins need an application object.
    QCoreApplication app(argc, argv);
    // The file's own paths begin with the root.
    if (!QResource::registerResource(QString::fromUtf8(MORPHEON_FULL_EDITION_RCC))
        || !ContentStore(ContentStore::Kind::Macro, FullEdition).pictureSize(32).isValid())
        qFatal("no full edition at %s: build the target full_edition_data", MORPHEON_FULL_EDITION_RCC);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
