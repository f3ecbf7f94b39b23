// The benchmarks' shared start-up, scratch folder and figures.
#include "bench/support/bench_support.h"

#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/VorloDevice.h"
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "platform/audio.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench {

double ms(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double ns(clock_type::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The samples come by value, so sorting leaves the caller's order alone. An even count is not
// averaged: of four samples this takes v[2], the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    // The index rounds down: 200 samples give 198, the second largest, while 3 samples give 2, so
    // p99 and max are then the same sample.
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

Quartiles quartiles(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0, 0, 0};
    // The position runs from 0 to size - 1 and its fraction weighs the two neighbours. For 10, 20,
    // 30, 40 the lower quartile is at 0.75, so 10 + 0.75 * 10 = 17.5; the median comes out as 25,
    // where median() would give 30.
    auto at = [&](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const size_t i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        return i + 1 < v.size() ? v[i] + f * (v[i + 1] - v[i]) : v[i];
    };
    return {v.front(), at(0.25), at(0.5), at(0.75), v.back()};
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

MachineLoad::MachineLoad() : start_(sample()) {}

MachineLoad::Sample MachineLoad::sample() {
    Sample s;
    // The steady clock's epoch is arbitrary, so this value means something only as a difference
    // between two samples.
    s.wallSeconds = std::chrono::duration<double>(clock_type::now().time_since_epoch()).count();
    // The first line of /proc/stat: user nice system idle iowait irq softirq
    // steal, in clock ticks, for all processors together.
    std::ifstream in("/proc/stat");
    std::string cpu;
    double fields[8] = {};
    in >> cpu;
    for (double& f : fields)
        in >> f;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // If the file could not be read, cpu is still empty and busySeconds stays 0.
    if (cpu == "cpu" && ticks > 0) {
        double busy = 0;
        // Fields 3 and 4 are idle and iowait, time in which a processor did no work.
        for (int i = 0; i < 8; ++i)
            if (i != 3 && i != 4)
                busy += fields[i];
        s.busySeconds = busy / ticks;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // RUSAGE_SELF covers this process's threads but not its children, so the work of a runSelf
    // process shows up under "others".
    s.ownSeconds = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    double load[3] = {};
    if (getloadavg(load, 3) >= 1)
        s.load1 = load[0];
    return s;
}

std::string MachineLoad::describe() {
    // The end sample is kept, so a later call describes the same stretch.
    if (!ended_) {
        end_ = sample();
        ended_ = true;
    }
    const long cpus = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    // Processor seconds available: 10 s on 8 processors make 80, of which 20 busy seconds are 25%.
    // The floor keeps a stretch of no length from dividing by zero.
    const double capacity = std::max(1e-9, (end_.wallSeconds - start_.wallSeconds) * static_cast<double>(cpus));
    const double busy = 100.0 * (end_.busySeconds - start_.busySeconds) / capacity;
    const double own = 100.0 * (end_.ownSeconds - start_.ownSeconds) / capacity;
    char b[256];
    std::snprintf(b, sizeof b,
                  "machine load: load average %.1f before, %.1f after, on %ld processors; processors busy %.0f%% "
                  "of the time, %.0f%% by this program, %.0f%% by others",
                  start_.load1, end_.load1, cpus, busy, own, std::max(0.0, busy - own));
    return b;
}

bool enterScratchFolder(const char* prefix) {
    std::string dir = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp writes the final name over the X's in dir itself, so chdir gets the real folder. The
    // whole process moves there, and relative names given to writeText then land in it.
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("scratch directory");
        return false;
    }
    return true;
}

void writeText(const char* name, const std::string& text) {
    std::ofstream f(name, std::ios::binary);
    f << text;
}

bool enterContentScratch(const char* content, const char* prefix, const std::vector<std::string>& skip,
                         std::string& dir) {
    namespace fs = std::filesystem;
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return false;
    dir = tmpl;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(content, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "CMakeLists.txt" || name == "debug_console" ||
            std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        // A relative link target is resolved from the link's own folder, so content has to be an
        // absolute path for the links to work.
        fs::create_symlink(e.path(), dir + "/" + name, ec);
    }
    return chdir(dir.c_str()) == 0;
}

int runSelf(const std::vector<std::string>& args, int keepFd) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    // readlink does not terminate what it writes; the byte held back above leaves room for this.
    self[n] = '\0';
    // Built before the fork, so that the child need not allocate: a lock held by another thread at
    // that moment would stay locked in it. The pointers borrow from args and self, which outlive
    // the execv.
    std::vector<char*> argv;
    argv.push_back(self);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Clears close-on-exec, in the child only, so the descriptor survives execv.
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        const int quiet = open("child-output.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
            close(quiet);
        }
        execv(self, argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which could
        // otherwise print pending output twice. A failed execv thus reaches the caller as 127.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CgameApp* startGaming() {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    plat::setAudioOffline(true);
    CgameApp* app = CgameApp::instance();
    setUpGame(*app);
    app->init();
    // The device can be fetched only once init has run, so recording is switched off here and not
    // with the settings above.
    if (plat::GpuDevice* gpu = CgxDX9::current()->getD3DDevice())
        plat::gpuRecord(*gpu).setRecording(false);
    app->requestState(0, 3);
    CgameApp::updateCallback();
    return app;
}

void playThroughIntro() {
    for (int i = 0; i < 80; ++i)
        CgameApp::updateCallback();
}

void stopGame(CgameApp* app) {
    app->requestState(1, 1);
    app->shutdown();
    // Only the sound setting is put back; headless mode and the recording back end stay chosen for
    // the process.
    plat::setAudioOffline(false);
}

VorloDevice* startDevice(const char* title) {
    VorloDevice* device = VorloDevice::instance();
    device->config.title = title;
    device->config.inputKind = device->config.sndKind = device->config.ftKind = 1;
    device->init();
    CgxDX9* gx = CgxDX9::current();
    // The result of init is judged by the objects it should have left behind.
    if (!gx || !gx->getD3DDevice() || !CosWin32::current()) {
        printf("no graphics device\n");
        return nullptr;
    }
    plat::gpuRecord(*gx->getD3DDevice()).setRecording(false);
    return device;
}

VorloDevice* startRecordingDevice(const char* title) {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    return startDevice(title);
}

} // namespace bench
