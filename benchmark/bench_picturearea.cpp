// What one paint of the specimen viewer's picture area costs with micro 0
// shown at natural size, zoomed in 10, 40 and 200 steps and zoomed out 40,
// and whether the process's peak memory stays flat over 2,000 zoom-in steps.
// Each paint goes through the widget's own paint event into an image of the
// area's size, as a repaint of the window does. Three kinds of paint:
//   paintPictureArea   a repaint of an unchanged view (an exposure);
//   paintAfterDragMove a paint after each move of a drag with the mouse, a
//                      few pixels a move, sweeping back and forth;
//   paintAfterChange   a paint after something that changes every pixel, so
//                      the picture is sampled afresh.
// And the fresh resample against its floor, at zoom steps 1 to 20 and at
// device pixel ratios 1 and 2:
//   freshResample      the area's paint after a change of every pixel, as
//                      paintAfterChange, into an image at the ratio;
//   floorResample      the same view resampled by the plainest row-reusing
//                      bilinear filter, written below, from the photograph in
//                      four bytes a pixel: the yardstick;
//   zoomSteps          one zoom step and its paint, as the "+" button gives
//                      them, from step 1 to 20 (each iteration is 20 steps);
//   floorSteps         the floor of the same 20 steps.
// The ratio fresh / floor, mean over the 20 steps, is printed at the end.

#include "contentstore.h"
#include "imageelement.h"
#include "look.h"
#include "picturearea.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

long peakKilobytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// The viewer with micro 0 chosen, the way the student gets there.
std::unique_ptr<ViewerWindow> viewerShowingMicro0()
{
    auto w = std::make_unique<ViewerWindow>();
    w->ListMicro->setCurrentRow(0);
    if (w->imMain->picture().isNull())
        qFatal("micro 0 has no picture");
    return w;
}

void paintOnce(PictureArea* area, QImage& into)
{
    area->render(&into);
    benchmark::DoNotOptimize(into.constBits());
}

// Runs first, before any other benchmark has raised the peak.
void peakMemoryOverZoom(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = viewerShowingMicro0();
        QImage image(w->PictMain->size(), QImage::Format_ARGB32_Premultiplied);
        w->zoomIn();
        paintOnce(w->PictMain, image);
        const long afterOne = peakKilobytes();
        for (int i = 1; i < 2000; ++i) {
            w->zoomIn();
            paintOnce(w->PictMain, image);
        }
        const long afterAll = peakKilobytes();
        state.counters["peak_kB_after_1"] = static_cast<double>(afterOne);
        state.counters["peak_kB_after_2000"] = static_cast<double>(afterAll);
        state.counters["growth_kB"] = static_cast<double>(afterAll - afterOne);
        state.counters["width_twips"] = w->imMain->width();
    }
}
BENCHMARK(peakMemoryOverZoom)->Iterations(1)->Unit(benchmark::kMillisecond);

// steps: zoom steps, in (> 0) or out (< 0).
std::unique_ptr<ViewerWindow> viewerZoomed(int steps)
{
    auto w = viewerShowingMicro0();
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0)
            w->zoomIn();
        else
            w->zoomOut();
    }
    return w;
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// state.range(0): zoom steps, in (> 0) or out (< 0).
void paintPictureArea(benchmark::State& state)
{
    auto w = viewerZoomed(static_cast<int>(state.range(0)));
    QImage image(w->PictMain->size(), QImage::Format_ARGB32_Premultiplied);
    paintOnce(w->PictMain, image);
    for (auto _ : state)
        paintOnce(w->PictMain, image);
    state.counters["width_twips"] = w->imMain->width();
}
BENCHMARK(paintPictureArea)
    ->ArgName("steps")
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Arg(200)
    ->Arg(-40)
    ->Unit(benchmark::kMicrosecond);

void paintAfterDragMove(benchmark::State& state)
{
    auto w = viewerZoomed(static_cast<int>(state.range(0)));
    PictureArea* area = w->PictMain;
    QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
    const QPointF pressed(area->width() / 2.0, area->height() / 2.0);
    sendMouse(area, QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
    paintOnce(area, image);
    // Three pixels across and two down a move, turning every 100 moves: the
    // view sweeps 300 pixels, sliding the kept window along and back.
    QPointF at = pressed;
    QPointF step(3, 2);
    long moves = 0;
    for (auto _ : state) {
        if (++moves % 100 == 0)
            step = -step;
        at += step;
        sendMouse(area, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        paintOnce(area, image);
    }
    sendMouse(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    state.counters["width_twips"] = w->imMain->width();
}
BENCHMARK(paintAfterDragMove)->ArgName("steps")->Arg(10)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void paintAfterChange(benchmark::State& state)
{
    auto w = viewerZoomed(static_cast<int>(state.range(0)));
    QImage image(w->PictMain->size(), QImage::Format_ARGB32_Premultiplied);
    // The area's background is part of every pixel it paints.
    const QColor backgrounds[] = {QColor(0, 0, 0), QColor(0, 0, 1)};
    int next = 0;
    for (auto _ : state) {
        w->PictMain->setBackground(backgrounds[next ^= 1]);
        paintOnce(w->PictMain, image);
    }
}
BENCHMARK(paintAfterChange)->ArgName("steps")->Arg(10)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

// The picture area's view in device pixels at ratio, and where the element
// lies in them: its corner and its device pixels per picture pixel.
struct DeviceView
{
    QSize size;
    double cornerX = 0;
    double cornerY = 0;
    double scale = 0;
};

DeviceView deviceView(const ViewerWindow& w, double ratio)
{
    const ImageElement& e = *w.imMain;
    const QImage picture = e.picture();
    return {w.PictMain->size() * ratio, std::round(e.left() / 15.0) * ratio, std::round(e.top() / 15.0) * ratio,
            e.width() / 15.0 / picture.width() * ratio};
}

// The floor: the plainest resample that reuses rows, for a view the picture
// covers. Each column's two source pixels and weight are worked out once; each
// source row is filtered across once (its pixels gathered, then weighed) and
// kept while the output rows still need it; each output row blends the two
// rows it lies between. Channels are bytes in memory order, the filtered rows
// hold them in 1/128 in 16 bits, the weights are in 1/32768 and applied as the
// high half of a 16-bit product: loops the compiler vectorises (at -O3, as the
// benchmarks are built).
Q_NEVER_INLINE void resampleAtTheFloor(const QImage& picture, QImage& into, const DeviceView& view)
{
    const auto width = static_cast<size_t>(into.width());
    const int lastX = picture.width() - 1;
    const int lastY = picture.height() - 1;
    const auto weight = [](double f) { return static_cast<std::int16_t>(std::min(std::lround(f * 32768), 32767L)); };
    const auto highHalf = [](int a, std::int16_t b) {
        return static_cast<std::int16_t>((static_cast<std::int16_t>(a) * b) >> 16);
    };
    // Each column's two source pixels, and its weight once for each channel.
    std::vector<int> x0(width);
    std::vector<int> x1(width);
    std::vector<std::int16_t> wx(4 * width);
    for (size_t x = 0; x < width; ++x) {
        const double u = std::clamp((double(x) + 0.5 - view.cornerX) / view.scale - 0.5, 0.0, double(lastX));
        const int i = static_cast<int>(u);
        x0[x] = i;
        x1[x] = std::min(i + 1, lastX);
        std::fill_n(wx.begin() + std::ptrdiff_t(4 * x), 4, weight(u - i));
    }
    std::vector<std::int16_t> rows[2] = {std::vector<std::int16_t>(4 * width), std::vector<std::int16_t>(4 * width)};
    std::vector<QRgb> left(width);
    std::vector<QRgb> right(width);
    int held[2] = {-1, -1};
    const auto across = [&](int sourceRow) -> const std::int16_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sourceRow)
                return rows[k].data();
        // Rows are asked for in order, so the earlier one held is done with.
        const int k = held[0] < held[1] ? 0 : 1;
        held[k] = sourceRow;
        const auto* s = reinterpret_cast<const QRgb*>(picture.constScanLine(sourceRow));
        for (size_t x = 0; x < width; ++x) {
            left[x] = s[x0[x]];
            right[x] = s[x1[x]];
        }
        const auto* a = reinterpret_cast<const uchar*>(left.data());
        const auto* b = reinterpret_cast<const uchar*>(right.data());
        std::int16_t* out = rows[k].data();
        for (size_t i = 0; i < 4 * width; ++i)
            out[i] = static_cast<std::int16_t>((a[i] << 7) + 2 * highHalf((b[i] - a[i]) << 7, wx[i]));
        return out;
    };
    for (int y = 0; y < into.height(); ++y) {
        const double v = std::clamp((y + 0.5 - view.cornerY) / view.scale - 0.5, 0.0, double(lastY));
        const int y0 = static_cast<int>(v);
        const std::int16_t wy = weight(v - y0);
        const std::int16_t* top = across(y0);
        const std::int16_t* bottom = across(std::min(y0 + 1, lastY));
        uchar* d = into.scanLine(y);
        for (size_t i = 0; i < 4 * width; ++i)
            d[i] = static_cast<uchar>((top[i] + 2 * highHalf(bottom[i] - top[i], wy) + 64) >> 7);
    }
}

// Steps 1 to 20, each at ratios 1 and 2.
void stepsAndRatios(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"steps", "scale"});
    for (const int ratio : {1, 2})
        for (int steps = 1; steps <= 20; ++steps)
            b->Args({steps, ratio});
}

void freshResample(benchmark::State& state)
{
    // On one thread, as the floor runs: else the resample shares a large view
    // out in bands over the thread pool.
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(threads); });
    auto w = viewerZoomed(static_cast<int>(state.range(0)));
    const auto ratio = static_cast<qreal>(state.range(1));
    QImage image(w->PictMain->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const QColor backgrounds[] = {QColor(0, 0, 0), QColor(0, 0, 1)};
    int next = 0;
    for (auto _ : state) {
        w->PictMain->setBackground(backgrounds[next ^= 1]);
        paintOnce(w->PictMain, image);
    }
}
BENCHMARK(freshResample)->Apply(stepsAndRatios)->Unit(benchmark::kMicrosecond);

void floorResample(benchmark::State& state)
{
    auto w = viewerZoomed(static_cast<int>(state.range(0)));
    const DeviceView view = deviceView(*w, static_cast<double>(state.range(1)));
    const QImage picture = w->imMain->picture().convertToFormat(QImage::Format_RGB32);
    QImage image(view.size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        resampleAtTheFloor(picture, image, view);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(floorResample)->Apply(stepsAndRatios)->Unit(benchmark::kMicrosecond);

// Kept out of line, so that a profiler can count what one step costs:
// valgrind --tool=callgrind --toggle-collect='*zoomStepAndPaint*'.
Q_NEVER_INLINE void zoomStepAndPaint(ViewerWindow& w, QImage& image)
{
    w.zoomIn();
    paintOnce(w.PictMain, image);
}

// state.range(0): the device pixel ratio.
void zoomSteps(benchmark::State& state)
{
    auto w = viewerShowingMicro0();
    const auto ratio = static_cast<qreal>(state.range(0));
    QImage image(w->PictMain->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const double areaWidth = w->PictMain->widthTwips();
    const double areaHeight = w->PictMain->heightTwips();
    for (auto _ : state) {
        // Back to the natural size, as choosing the specimen leaves it, and
        // on from there step by step.
        w->imMain->showNaturalSize(areaWidth, areaHeight);
        for (int i = 0; i < 20; ++i)
            zoomStepAndPaint(*w, image);
    }
    state.counters["per_step"]
        = benchmark::Counter(20, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Time as a student waits for it, CPU of every thread: a large view is
// resampled in bands over the thread pool.
BENCHMARK(zoomSteps)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The floor for the same 20 steps, each view resampled once an iteration.
void floorSteps(benchmark::State& state)
{
    auto w = viewerShowingMicro0();
    const auto ratio = static_cast<double>(state.range(0));
    const QImage picture = w->imMain->picture().convertToFormat(QImage::Format_RGB32);
    std::vector<DeviceView> views;
    for (int i = 0; i < 20; ++i) {
        w->zoomIn();
        views.push_back(deviceView(*w, ratio));
    }
    QImage image(views.front().size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        for (const DeviceView& view : views) {
            resampleAtTheFloor(picture, image, view);
            benchmark::DoNotOptimize(image.constBits());
        }
    state.counters["per_step"]
        = benchmark::Counter(20, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(floorSteps)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Prints the figures the goals are stated in after the usual table.
class GoalReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            m_times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration)
                m_repetitions[name].push_back(run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters)
                m_counters[name + "/" + counter] = value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto natural = m_times.find("paintPictureArea/steps:0");
        if (natural != m_times.end()) {
            std::printf("\nPaint cost relative to the paint at natural size (goals: an unchanged view at most\n"
                        "1.2, a drag move at most 1.5):\n");
            for (const auto& [name, time] : m_times)
                if (name.rfind("paint", 0) == 0)
                    std::printf("  %-30s %8.1f us  x%.2f\n", name.c_str(), time, time / natural->second);
        }
        printResampleRatios();
        const auto growth = m_counters.find("peakMemoryOverZoom/iterations:1/growth_kB");
        if (growth != m_counters.end())
            std::printf("Peak memory growth over 2,000 zoom-in steps: %.0f kB (goal: at most 5120)\n",
                        static_cast<double>(growth->second));
    }

private:
    // Fresh resample over its floor, the mean over steps 1 to 20, at each
    // ratio: from the medians, and the least, median and greatest over the
    // repetitions, the n-th repetition of each step taken together.
    void printResampleRatios() const
    {
        for (const int ratio : {1, 2}) {
            std::vector<std::vector<double>> perRepetition;
            double ofMedians = 0;
            int steps = 0;
            for (int n = 1; n <= 20; ++n) {
                const std::string suffix = "/steps:" + std::to_string(n) + "/scale:" + std::to_string(ratio);
                const auto fresh = m_times.find("freshResample" + suffix);
                const auto floor = m_times.find("floorResample" + suffix);
                if (fresh == m_times.end() || floor == m_times.end())
                    continue;
                ofMedians += fresh->second / floor->second;
                ++steps;
                // Without the repetitions' own reports there is only the median.
                const auto f = repetitionsOf(fresh->first);
                const auto g = repetitionsOf(floor->first);
                perRepetition.resize(std::max(perRepetition.size(), std::min(f.size(), g.size())));
                for (size_t r = 0; r < std::min(f.size(), g.size()); ++r)
                    perRepetition[r].push_back(f[r] / g[r]);
            }
            if (steps == 0)
                continue;
            std::vector<double> means;
            for (const std::vector<double>& ratios : perRepetition)
                if (ratios.size() == size_t(steps)) {
                    double sum = 0;
                    for (const double r : ratios)
                        sum += r;
                    means.push_back(sum / steps);
                }
            std::sort(means.begin(), means.end());
            std::printf("Fresh resample / floor at scale %d, mean over %d steps (goal: at most 2): %.2f", ratio,
                        steps, ofMedians / steps);
            if (means.size() > 1)
                std::printf("  (over %zu repetitions: min %.2f, median %.2f, max %.2f)", means.size(),
                            means.front(), means[means.size() / 2], means.back());
            std::printf("\n");
        }
    }

    std::vector<double> repetitionsOf(const std::string& name) const
    {
        const auto found = m_repetitions.find(name);
        return found == m_repetitions.end() ? std::vector<double>() : found->second;
    }

    std::map<std::string, std::vector<double>> m_repetitions;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    look::installFonts();
    // The photograph as the program shows it.
    ContentStore::micro().load();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
