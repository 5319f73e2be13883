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

#include "contentstore.h"
#include "imageelement.h"
#include "look.h"
#include "picturearea.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <cstdio>
#include <map>
#include <memory>
#include <string>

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
        const auto growth = m_counters.find("peakMemoryOverZoom/iterations:1/growth_kB");
        if (growth != m_counters.end())
            std::printf("Peak memory growth over 2,000 zoom-in steps: %.0f kB (goal: at most 5120)\n",
                        static_cast<double>(growth->second));
    }

private:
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
    // The photograph as the program shows it: packed, as the splash leaves it.
    ContentStore::micro().load();
    ContentStore::micro().packPictures();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
