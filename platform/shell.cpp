#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace plat {
namespace {
std::string g_opener;
} // namespace

void setShellOpener(const std::string& program) { g_opener = program; }

bool shellOpen(const std::string& file) {
    if (file.empty())
        return false;
    std::string prog = g_opener.empty() ? std::string("xdg-open") : g_opener;
    std::string arg = file;
    char* argv[] = {prog.data(), arg.data(), nullptr};

    // An intermediate child starts the opener and ends at once, so the opener
    // belongs to init and never stays behind as a zombie of ours. It reports
    // through the pipe whether the opener could be started.
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        pid_t pid = 0;
        char ok = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) == 0 ? 1 : 0;
        ssize_t w = write(fds[1], &ok, 1);
        (void)w;
        _exit(0);
    }
    close(fds[1]);
    char ok = 0;
    ssize_t r;
    do {
        r = read(fds[0], &ok, 1);
    } while (r < 0 && errno == EINTR);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return r == 1 && ok == 1;
}

} // namespace plat
