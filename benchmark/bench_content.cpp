// What start-up costs: loading the three stores, the RTF reader alone on the
// full documents, and, as the reference, decoding the two photographs alone;
// and packing the photographs, which the splash does after loading.

#include "contentstore.h"
#include "rtfreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray resource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(path));
    return f.readAll();
}

void loadAllStores(benchmark::State& state)
{
    for (auto _ : state) {
        ContentStore micro(ContentStore::Kind::Micro);
        ContentStore macro(ContentStore::Kind::Macro);
        ContentStore lectures(ContentStore::Kind::Lectures);
        micro.load();
        macro.load();
        lectures.load();
        benchmark::DoNotOptimize(micro.picture(0).constBits());
    }
}
BENCHMARK(loadAllStores)->Unit(benchmark::kMillisecond);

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
BENCHMARK(decodePhotographs)->Unit(benchmark::kMillisecond);

void packPhotographs(benchmark::State& state)
{
    // Emplaced while the timing is paused: the stores built and torn down
    // each round stay outside it.
    std::optional<ContentStore> micro;
    std::optional<ContentStore> macro;
    for (auto _ : state) {
        state.PauseTiming();
        micro.emplace(ContentStore::Kind::Micro);
        macro.emplace(ContentStore::Kind::Macro);
        micro->load();
        macro->load();
        state.ResumeTiming();
        micro->packPictures();
        macro->packPictures();
        benchmark::DoNotOptimize(micro->picture(0).constBits());
    }
}
BENCHMARK(packPhotographs)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
